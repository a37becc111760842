#!/usr/bin/env bash
echo "install-user: not built yet"
