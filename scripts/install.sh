#!/usr/bin/env bash
# Builds the plug-in in Release and installs it for the current user.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh

cmake --preset release
cmake --build --preset release -j"$(nproc)"

artefacts=build/release/formats/Glimmerfen_artefacts/Release
mkdir -p "$HOME/.vst3" "$HOME/.vst"
rm -rf "$HOME/.vst3/Glimmerfen.vst3"
cp -r "$artefacts/VST3/Glimmerfen.vst3" "$HOME/.vst3/"
echo "Installed $HOME/.vst3/Glimmerfen.vst3"
cp "$artefacts/VST/Glimmerfen.so" "$HOME/.vst/"
echo "Installed $HOME/.vst/Glimmerfen.so"
