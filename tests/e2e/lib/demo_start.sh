# Sourced by the e2e scripts that play the demo with scripted keys: how the
# demo gets from its title into play. Scripts write their key frames
# relative to DEMO_PLAY_FRAME and begin their input script with the lines
# of demo_new_game_keys (or demo_continue_keys), so a change to the title
# changes this file only.

# The first presented frame at which the hero takes keys after a new game.
DEMO_PLAY_FRAME=0

# demo_at N: the input-script frame N frames after play starts.
demo_at() { echo $((DEMO_PLAY_FRAME + $1)); }

# demo_new_game_keys: prints the input-script lines that start a new game
# from the title (none while the title leaves the hero free at once).
demo_new_game_keys() { :; }

# demo_continue_keys SLOT: prints the input-script lines that load save
# slot SLOT (1..3) from the title, and sets DEMO_LOADED_FRAME to the first
# presented frame after the load. Returns 1 while the title has no such row.
demo_continue_keys() { return 1; }
