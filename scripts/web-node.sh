#!/usr/bin/env bash
# Runs a program that emscripten built (tests/ under the web preset) with Node. Debian's emscripten 3.1.6 loads its
# WebAssembly with fetch() when Node has one, which fails for a file; without it, it reads the file.
exec node --no-experimental-fetch "$@"
