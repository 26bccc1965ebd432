#!/usr/bin/env bash
# Fails when a code folder includes a folder above it. The folders stack, lowest first; standin/
# and tools/ stand beside the game and use engine/ and platform/ only; app/ starts the stand-in.
# tests/ and bench/ may use any folder.
set -euo pipefail
cd "$(dirname "$0")/.."

stack=(engine platform core net screen settings character world hud items growth_social modes launch app)
declare -A rank
for i in "${!stack[@]}"; do rank[${stack[$i]}]=$i; done
declare -A beside=([standin]="engine platform standin" [tools]="engine platform tools")

status=0
check() {  # folder, allowed-predicate
  local folder=$1
  [ -d "$folder" ] || return 0
  while IFS=: read -r file line target; do
    local to=${target%%/*}
    [ -n "${rank[$to]+x}" ] || [ -n "${beside[$to]+x}" ] || continue  # system or third-party header
    if [ "$folder" = app ] && [ "$to" = standin ]; then
      continue
    elif [ -n "${beside[$folder]+x}" ]; then
      [[ " ${beside[$folder]} " == *" $to "* ]] && continue
    elif [ -n "${rank[$to]+x}" ] && [ "${rank[$to]}" -le "${rank[$folder]}" ]; then
      continue
    fi
    echo "layer check: $file:$line includes $target ($folder may not include $to)"
    status=1
  done < <(grep -rnoE --include='*.h' --include='*.cpp' '^[[:space:]]*#[[:space:]]*include[[:space:]]*"[^"]+"' "$folder" |
           sed -E 's/^([^:]+):([0-9]+):.*"([^"]+)"$/\1:\2:\3/')
}

for folder in "${stack[@]}" standin tools; do check "$folder"; done

# A folder's library links only libraries of folders below it.
for folder in "${stack[@]}"; do
  [ -f "$folder/CMakeLists.txt" ] || continue
  for dep in $(grep -oE 'qv_[a-z_]+' "$folder/CMakeLists.txt" | sed 's/^qv_//' | sort -u); do
    [ "$dep" = "$folder" ] || [ "$dep" = library ] || [ "$dep" = registration ] && continue
    [ "$folder" = app ] && [ "$dep" = standin ] && continue
    if [ -z "${rank[$dep]+x}" ] || [ "${rank[$dep]}" -ge "${rank[$folder]}" ]; then
      echo "layer check: $folder/CMakeLists.txt links qv_$dep ($folder may not depend on $dep)"
      status=1
    fi
  done
done
[ "$status" -eq 0 ] && echo "layer check: every include and library points down the stack"
exit "$status"
