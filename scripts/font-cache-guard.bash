# Sourced by the scripts that run programs under a limit on the address
# space (test-memory-limits, sweep-memory-limits). Fontconfig, when it cannot
# read a font folder's fonts for want of memory, writes that folder's cache
# with no font in it into the machine's cache (as root) or the user's, and
# every later run draws its text in another face. These functions give the
# programs a font configuration whose only cache folder is the run's own,
# and check at the end that the machine's and the user's font caches are as
# they were.

# The font cache files of the machine and of the user, each with its
# checksum, one a line, in a stable order.
machine_font_caches() {
  local folder
  for folder in /var/cache/fontconfig "${XDG_CACHE_HOME:-$HOME/.cache}/fontconfig" "$HOME/.fontconfig"; do
    [ -d "$folder" ] || continue
    find "$folder" -type f -print0 | sort -z | xargs -0r md5sum
  done
}

# use_private_font_cache WORK: the programs started from here on read and
# write only WORK/fontconfig/cache (filled now, with no limit); the machine's
# font cache files are noted for check_machine_font_caches.
use_private_font_cache() {
  local conf
  conf="$("$(dirname "${BASH_SOURCE[0]}")/private-font-config" "$1/fontconfig")" || return 1
  export FONTCONFIG_FILE="$conf"
  # Tells the tests that limit their own children that the configuration is
  # given already.
  export VIZU_PRIVATE_FONT_CONFIG="$conf"
  machine_font_caches >"$1/machine-font-caches.before"
}

# check_machine_font_caches WORK NAME: fails, naming what changed, when a
# font cache file of the machine or the user was written, made or removed
# since use_private_font_cache.
check_machine_font_caches() {
  machine_font_caches >"$1/machine-font-caches.after"
  cmp -s "$1/machine-font-caches.before" "$1/machine-font-caches.after" && return 0
  echo "$2: the machine's font cache changed during the runs under a memory limit; the changed files:"
  diff "$1/machine-font-caches.before" "$1/machine-font-caches.after" | sed -n 's/^[<>] [0-9a-f]*  /  /p' | sort -u
  echo "$2: text may now be drawn in another face; rebuild the cache with fc-cache -f"
  return 1
}
