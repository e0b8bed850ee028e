#!/bin/sh
# Fails when a file under src/ includes a folder that is not below its own in the
# layering: engine <- android, paint <- core <- presentation <- online <- library
# <- promotions, parents <- game <- app (android and paint only engine; folders on
# one level never include each other).
# Usage: tools/check-layers.sh [SRC_DIR]
set -eu
SRC=${1:-$(dirname "$0")/../src}

allowed() { # folder -> the folders it may include
  case $1 in
    engine) echo "engine" ;;
    android) echo "engine android" ;;
    paint) echo "engine paint" ;;
    core) echo "engine android paint core" ;;
    presentation) echo "engine android paint core presentation" ;;
    online) echo "engine android paint core presentation online" ;;
    library) echo "engine android paint core presentation online library" ;;
    promotions) echo "engine android paint core presentation online library promotions" ;;
    parents) echo "engine android paint core presentation online library parents" ;;
    game) echo "engine android paint core presentation online library promotions parents game" ;;
    app) echo "engine android paint core presentation online library promotions parents game app" ;;
    *) echo "" ;;
  esac
}

bad=0
for dir in "$SRC"/*/; do
  folder=$(basename "$dir")
  ok=$(allowed "$folder")
  if [ -z "$ok" ]; then
    echo "check-layers: src/$folder has no place in the layering (add it to tools/check-layers.sh)"
    bad=1; continue
  fi
  # Every quoted include that names a top-level folder of src/.
  out=$(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"[A-Za-z_]+/' "$dir" \
          --include='*.h' --include='*.hpp' --include='*.cpp' --include='*.cc' --include='*.inc' || true)
  [ -n "$out" ] || continue
  while IFS= read -r line; do
    target=$(printf '%s\n' "$line" | sed -E 's/^[^:]*:[0-9]+:[[:space:]]*#[[:space:]]*include[[:space:]]*"([A-Za-z_]+)\/.*/\1/')
    [ -d "$SRC/$target" ] || continue
    case " $ok " in
      *" $target "*) ;;
      *) echo "check-layers: ${line#"$SRC"/} -- src/$folder may not include src/$target"; bad=1 ;;
    esac
  done <<EOT
$out
EOT
done
[ $bad -eq 0 ] && echo "check-layers: every include points down"
exit $bad
