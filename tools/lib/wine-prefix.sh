# Copying a Wine prefix: a new prefix takes a fraction of the time `wineboot` takes
# to make one. The system's libraries (most of a prefix's 700 MB), which Wine only
# reads, are hard links; the registry and everything else a run may write are copies.

# Makes the prefix $2 a copy of the ready prefix $1 (whatever $2 held is gone).
prefix_copy() {
  local template=$1 prefix=$2 folder
  local libraries=(drive_c/windows/system32 drive_c/windows/winsxs)
  rm -rf "$prefix"
  mkdir -p "$prefix"
  # Tests may be running in the template meanwhile: what they leave in the temporary
  # folder stays out, and a file Wine replaces while it is read (its registry, which
  # it rewrites whole) is copied as it was or as it is, which tar reports with status 1.
  local status=0
  tar -C "$template" --warning=no-file-changed --warning=no-file-removed -cf - \
    "${libraries[@]/#/--exclude=./}" --exclude='./drive_c/users/*/Temp/*' . | tar -C "$prefix" -xf - || status=$?
  ((status <= 1)) || return "$status"
  for folder in "${libraries[@]}"; do cp -al "$template/$folder" "$prefix/$folder"; done
}
