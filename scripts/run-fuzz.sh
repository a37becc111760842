#!/usr/bin/env bash
echo "run-fuzz: not built yet"
