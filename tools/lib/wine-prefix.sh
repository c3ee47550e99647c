# Copying a Wine prefix: a new prefix takes a fraction of the time `wineboot` takes
# to make one. The system's libraries (most of a prefix's 700 MB), which Wine only
# reads, are hard links; the registry and everything else a run may write are copies.

# Makes the prefix $2 a copy of the ready prefix $1 (whatever $2 held is gone).
prefix_copy() {
  local template=$1 prefix=$2 folder
  local libraries=(drive_c/windows/system32 drive_c/windows/winsxs)
  rm -rf "$prefix"
  mkdir -p "$prefix"
  tar -C "$template" -cf - "${libraries[@]/#/--exclude=./}" . | tar -C "$prefix" -xf -
  for folder in "${libraries[@]}"; do cp -al "$template/$folder" "$prefix/$folder"; done
}
