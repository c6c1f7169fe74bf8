#!/usr/bin/env bash
# Fails when a folder of src/ (or config/) includes a header of a folder it
# may not use, or its CMakeLists.txt links the library of one: dependencies
# run one way, and this table is where it is said which. README.md's Layout
# tells what each folder holds.
set -euo pipefail
cd "$(dirname "$0")/.."

# Each folder and the folders below it that it may use.
declare -A may_use=(
  [model]=""
  [jobs]=""
  [files]="model"
  [image]="model files"
  [catalogue]="model files image"
  [export]="model jobs files image catalogue"
  [thumbnail]="model jobs files image"
  [bridge]="model jobs files image catalogue export thumbnail"
  [config]="model"
  [platform]="model jobs files image catalogue export thumbnail bridge config"
  [shell]="model jobs files image catalogue export thumbnail bridge config platform"
  [app]="model jobs files image catalogue export thumbnail bridge config platform shell"
)

folder_of() { # the folder of src/ or config/ a file is in
  local path="$1"
  path="${path#src/}"
  echo "${path%%/*}"
}

allowed() { # allowed FOLDER USED: whether FOLDER may use USED
  [[ "$1" == "$2" ]] || [[ " ${may_use[$1]} " == *" $2 "* ]]
}

failures=()
for folder in src/*/; do
  folder="$(basename "$folder")"
  [[ -v "may_use[$folder]" ]] || failures+=("src/$folder: a folder without a line in scripts/check-layers.sh's table")
done

while IFS= read -r hit; do
  file="${hit%%:*}" rest="${hit#*:}"
  line="${rest%%:*}" include="${rest#*:}"
  [[ "$include" =~ \"([a-z_]+)/ ]] && used="${BASH_REMATCH[1]}"
  folder="$(folder_of "$file")"
  [[ -v "may_use[$used]" ]] || continue  # not one of ours (a generated header's folder)
  allowed "$folder" "$used" || failures+=("$file:$line: $folder includes $used/ (${folder} may use: ${may_use[$folder]:-nothing of ours})")
done < <(grep -rnoE '^\s*#\s*include "[a-z_]+/' src config --include='*.h' --include='*.cpp' || true)

# The libraries follow the same table: luia_FOLDER links only luia_ libraries of the folders it may use.
for cmake in src/*/CMakeLists.txt config/CMakeLists.txt; do
  folder="$(folder_of "$cmake")"
  while IFS= read -r hit; do
    line="${hit%%:*}" used="${hit#*:luia_}"
    [[ -v "may_use[$used]" ]] || continue  # a helper or another kind of target
    allowed "$folder" "$used" || failures+=("$cmake:$line: $folder links luia_$used (${folder} may use: ${may_use[$folder]:-nothing of ours})")
  done < <(grep -noE '\bluia_[a-z_]+\b' "$cmake" || true)
done

if ((${#failures[@]})); then
  printf '%s\n' "${failures[@]}"
  echo "layer check failed: the includes and links above go against scripts/check-layers.sh's table"
  exit 1
fi
echo "layer check: every include and link in src/ and config/ follows the layers' table"
