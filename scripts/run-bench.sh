#!/usr/bin/env bash
echo "run-bench: not built yet"
