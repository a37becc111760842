#!/usr/bin/env bash
echo "run-sanitized: not built yet"
