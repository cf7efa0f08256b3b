#!/usr/bin/env bash
# Builds the plug-in in Release and installs it for the current user.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh

build=build/release
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DGLIMMERFEN_TESTS=OFF -DGLIMMERFEN_BENCH=OFF
cmake --build "$build" --target Glimmerfen_All -j"$(nproc)"

artefacts="$build/formats/Glimmerfen_artefacts/Release"
mkdir -p "$HOME/.vst3"
rm -rf "$HOME/.vst3/Glimmerfen.vst3"
cp -r "$artefacts/VST3/Glimmerfen.vst3" "$HOME/.vst3/"
echo "Installed $HOME/.vst3/Glimmerfen.vst3"
if [ -f "$artefacts/VST/Glimmerfen.so" ]; then
    mkdir -p "$HOME/.vst"
    cp "$artefacts/VST/Glimmerfen.so" "$HOME/.vst/"
    echo "Installed $HOME/.vst/Glimmerfen.so"
fi
