# How many jobs a build and a test run use: JOBS from the environment (all cores without it).
# Sourced by the scripts that build or run tests; sets $jobs.
jobs=${JOBS:-$(nproc)}
if ! [[ $jobs =~ ^[1-9][0-9]*$ ]]; then
  echo "JOBS must be a whole number of jobs, 1 or more (it is '$jobs')" >&2
  exit 2
fi
