# Shared by scripts/package-windows and scripts/test-windows-installer (sourced, not run).
# vexa_version ROOT: vexa's version, the Version_Info of ROOT/assets/text/System.ini.utf8 as
# cmake/Version.cmake reads it; fails unless it is one to four dot-separated numbers, the only
# kind that may name files and go into the installer.
vexa_version() {
  local version
  version=$(sed -n 's/^Version_Info=//p' "$1/assets/text/System.ini.utf8" | head -1 | tr -d '\r' |
    sed 's/^[[:space:]]*//; s/[[:space:]]*$//')
  if ! [[ $version =~ ^[0-9]+(\.[0-9]+){0,3}$ ]]; then
    echo "unusable Version_Info: '$version'" >&2
    return 1
  fi
  echo "$version"
}
