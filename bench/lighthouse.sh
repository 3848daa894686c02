#!/usr/bin/env bash
# The page's figures in Lighthouse (the npm package of web/package.json) in
# Debian's headless Chromium, the site of `scripts/web --build` served as a
# static host serves it (precompressed files included): each preset
# (mobile: slow 4G simulated, a processor 4 times slower; desktop) on the
# screen program's link and on the file program's dialogue.
# Usage: bench/lighthouse.sh            (RUNS=n runs of each, the median kept)
# The reports stay in build-web/lighthouse/.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
runs=${RUNS:-3}
"$root/scripts/deps-web" --lighthouse
"$root/scripts/web" --build
out=${FLIGHTPLAN_WEB_BUILD_DIR:-$root/build-web}/lighthouse
rm -rf "$out"
mkdir -p "$out"
lighthouse=$root/.cache/web/node_modules/.bin/lighthouse
export CHROME_PATH=${CHROMIUM:-/usr/bin/chromium}
flags=--headless=new
[ "$(id -u)" = 0 ] && flags="$flags --no-sandbox"

port=${PORT:-8039}
node "$root/web/serve.mjs" "$root/build-web/site" "$port" >/dev/null &
server=$!
trap 'kill $server' EXIT
sleep 1

for preset in mobile desktop; do
  for page in 'program=screen&code=1234&count=12' 'program=file'; do
    for run in $(seq "$runs"); do
      extra=()
      [ "$preset" = desktop ] && extra=(--preset=desktop)
      "$lighthouse" "http://127.0.0.1:$port/?$page" "${extra[@]}" --chrome-flags="$flags" --quiet \
        --output=json --output-path="$out/$preset-${page%%&*}-$run.json"
    done
  done
done

python3 - "$out" <<'PY'
import glob, json, os, statistics, sys
out = sys.argv[1]
groups = {}
for path in sorted(glob.glob(os.path.join(out, '*.json'))):
    groups.setdefault(os.path.basename(path).rsplit('-', 1)[0], []).append(json.load(open(path)))
print(f"{'preset and page':<28} {'perf':>5} {'a11y':>5} {'b.p.':>5} {'seo':>5} {'LCP s':>6} {'TBT ms':>7} {'CLS':>6} {'bytes':>8}")
for name, reports in groups.items():
    def median(take):
        return statistics.median(take(r) for r in reports)
    cat = lambda key: median(lambda r: r['categories'][key]['score'])
    audit = lambda key: median(lambda r: r['audits'][key]['numericValue'])
    print(f"{name:<28} {cat('performance'):5.2f} {cat('accessibility'):5.2f} {cat('best-practices'):5.2f} {cat('seo'):5.2f}"
          f" {audit('largest-contentful-paint') / 1000:6.2f} {audit('total-blocking-time'):7.0f}"
          f" {audit('cumulative-layout-shift'):6.3f} {audit('total-byte-weight'):8.0f}")
PY
