#!/bin/sh
# Starts Miroka from its program folder, <prefix>/lib/miroka beside this launcher's bin/.
# Arguments go to the program ("/h", "-k").
#
# The program keeps the children's records in its folder's user/. Where that folder cannot be
# written (an install under a system prefix, or the Debian package), each user gets a program
# folder of their own in
# ${XDG_DATA_HOME:-~/.local/share}/miroka: a writable user/, the installed data linked, and copies
# of the executables, since the program finds its folder from where its executable lies.
set -eu
self=$(readlink -f "$0")
installed=$(cd "$(dirname "$self")/../lib/miroka" && pwd -P)

# An install for one user has a user/ it may write. A package ships none: its folder belongs to
# everyone and stays read-only, even for root, so each user's records live in their own home.
if [ -d "$installed/user" ] && [ -w "$installed/user" ]; then
  exec "$installed/miroka" "$@"
fi

data_home=${XDG_DATA_HOME:-}
case "$data_home" in /*) ;; *) data_home="$HOME/.local/share" ;; esac
own="$data_home/miroka"
mkdir -p "$own/user"
for item in "$installed"/* "$installed"/.[!.]*; do
  [ -e "$item" ] || continue
  name=$(basename "$item")
  case "$name" in
    user) ;;
    miroka|miroka-tool|miroka-web)
      cmp -s "$item" "$own/$name" || { cp -f "$item" "$own/$name.new" && mv -f "$own/$name.new" "$own/$name"; } ;;
    *) [ "$(readlink "$own/$name" 2>/dev/null)" = "$item" ] || ln -sfn "$item" "$own/$name" ;;
  esac
done
# Links to data an update removed go too.
for link in "$own"/*; do
  if [ -L "$link" ] && [ ! -e "$link" ]; then rm -f "$link"; fi
done
exec "$own/miroka" "$@"
