#!/bin/sh
# The compiler launcher: ccache, with the sloppinesses a precompiled header needs. A precompiled
# header is made with its old self out of the way: the preprocessor ccache runs for its key takes
# "-include X" to mean X.gch wherever that file exists, so the old header, not the headers it was
# made from, would key the new one, and a header made in another tree from the same old one would
# be handed back for it.
for arg in "$@"; do
    if [ "$prev" = "-o" ]; then
        case "$arg" in *.gch) rm -f "$arg" ;; esac
    fi
    prev=$arg
done
CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime exec "$CCACHE_PROGRAM" "$@"
