# Sourced by the e2e scripts that play the demo with scripted keys: how the
# demo gets from its title into play. Scripts write their key frames
# relative to DEMO_PLAY_FRAME and begin their input script with the lines
# of demo_new_game_keys (or demo_continue_keys), so a change to the title
# changes this file only.
#
# The title holds the game in its menu ("New game", "Continue", ...) until a
# row is picked. Frames here are the game's frames, one count for the input
# script, the screenshots and the trace (trace line L is frame L); the
# title's first three frames show its frozen black screen.

# The frame at which the scripts pick a row of the title menu (the menu is
# open and takes keys by then; the title is still fading in).
DEMO_MENU_FRAME=13

# The first frame at which the hero takes keys after a new game: the title's
# pictures have faded out (30 frames after the pick) and the title's event
# has ended, with a few frames to spare.
DEMO_PLAY_FRAME=48

# demo_at N: the input-script frame N frames after play starts.
demo_at() { echo $((DEMO_PLAY_FRAME + $1)); }

# demo_new_game_keys: prints the input-script lines that start a new game
# from the title ("New game" is the first row).
demo_new_game_keys() { echo "$DEMO_MENU_FRAME key press Z"; }

# demo_continue_keys SLOT: prints the input-script lines that load save
# slot SLOT (1..3) from the title ("Continue", the second row, lists the
# slots), and sets DEMO_LOADED_FRAME to the first frame after the
# load. The slot must hold a save; an empty one says so in a message and
# leaves the menu up. Call it in the script's own shell (redirect its output
# to the input file), not inside $( ), so the variable stays set.
demo_continue_keys() {
  local slot=$1 k
  ((slot >= 1 && slot <= 3)) || return 1
  echo "$DEMO_MENU_FRAME key press Down"
  echo "$((DEMO_MENU_FRAME + 5)) key press Z"
  for ((k = 1; k < slot; ++k)); do echo "$((DEMO_MENU_FRAME + 10 + 2 * k)) key press Down"; done
  echo "$((DEMO_MENU_FRAME + 20)) key press Z"
  DEMO_LOADED_FRAME=$((DEMO_MENU_FRAME + 40))
}

# demo_notebook_keys: prints the input-script lines that open the notebook
# (the title menu's third row), and sets DEMO_NOTEBOOK_FRAME to the first
# frame at which the notebook's menu takes keys. Call it as
# demo_continue_keys is called.
demo_notebook_keys() {
  echo "$DEMO_MENU_FRAME key press Down"
  echo "$((DEMO_MENU_FRAME + 2)) key press Down"
  echo "$((DEMO_MENU_FRAME + 4)) key press Z"
  DEMO_NOTEBOOK_FRAME=$((DEMO_MENU_FRAME + 10))
}
