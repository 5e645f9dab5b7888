#!/usr/bin/env bash
# Validates an AppStream description (validate FILE) or an installed tree (validate-tree ROOT).
# A build without a home page has no address to name, and none is made up: from AppStream 1.0
# on the validator warns that it is missing, and that one warning alone does not fail the check.
set -u
command=$1 target=$2
appstreamcli "$command" --no-net "$target" && exit 0
if grep -rqs '<url type="homepage">' "$target"; then
    exit 1
fi
echo "Validating again with the missing home page as a hint only"
exec appstreamcli "$command" --no-net --override=url-homepage-missing=info "$target"
