#!/usr/bin/env bash
# Builds the benchmarks, generates the large customer once (again with --generate) and runs them.
# SQLite by default (bench-data/bench.sqlite in the build folder); PostgreSQL when QUORVIK_BENCH_PG is set.
# Further arguments go to Google Benchmark, e.g. --benchmark_filter=Overdue. QUORVIK_BENCH_SCALE=0.5 or 2
# generates and measures half or twice the bench set; QUORVIK_BENCH_PROGRAMS="quorvik_bench_objekte ..."
# runs only those programs.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${QUORVIK_BENCH_BUILD:-$root/build-bench}"
generate=0
if [ "${1:-}" = "--generate" ]; then generate=1; shift; fi
# one program a line
programs=(
  quorvik_bench_spp
  quorvik_bench_kartei
  quorvik_bench_objekte
  quorvik_bench_ident
  quorvik_bench_befunde
  quorvik_bench_loeschen
  quorvik_bench_kosten
  quorvik_bench_export
  quorvik_bench_zaehler
  quorvik_bench_orders
  quorvik_bench_check
  quorvik_bench_sitemap
  quorvik_bench_atrident
  quorvik_bench_inhalt
  quorvik_bench_kalender
  quorvik_bench_monitoring
  quorvik_bench_aufgabenvw
  quorvik_bench_aufgaben
  quorvik_bench_monitoring_pruefung
  quorvik_bench_katalog
  quorvik_bench_atrart2objekt
  quorvik_bench_aufgabenliste
  quorvik_bench_status
  quorvik_bench_objmon
  quorvik_bench_objektestamm
  quorvik_bench_journal
  quorvik_bench_buchlisten
  quorvik_bench_buchen
  quorvik_bench_mahnwesen
  quorvik_bench_zahlung
  quorvik_bench_anf
  quorvik_bench_rechnungslauf
  quorvik_bench_bericht
  quorvik_bench_lauf
  quorvik_bench_statistik
  quorvik_bench_import
)
[ -n "${QUORVIK_BENCH_PROGRAMS:-}" ] && read -r -a programs <<< "$QUORVIK_BENCH_PROGRAMS"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUORVIK_BENCH=ON -DQUORVIK_TESTS=OFF >/dev/null
ninja -C "$build" quorvik_bench_generate "${programs[@]}"
export QUORVIK_BENCH_DIR="${QUORVIK_BENCH_DIR:-$build/bench-data}"
# the report benches paint pages: no display needed
export QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}"
# each size of the data (QUORVIK_BENCH_SCALE) has its own file or schema
scale="${QUORVIK_BENCH_SCALE:-1}"
name=bench
[ "$scale" = 1 ] || name="bench_${scale//./_}"
# the marker is set only once the data is whole: a generation that stopped is made again
if [ -n "${QUORVIK_BENCH_PG:-}" ]; then
  marker="$QUORVIK_BENCH_DIR/generated-pg-$name"
else
  marker="$QUORVIK_BENCH_DIR/generated-sqlite-$name"
fi
if [ "$generate" = 1 ] || [ ! -e "$marker" ]; then
  rm -f "$marker"
  "$build/bench/quorvik_bench_generate"
  mkdir -p "$QUORVIK_BENCH_DIR" && touch "$marker"
fi
# every program's figures into a JSON file of the run, then each beside its bare twin, with the load
results="$QUORVIK_BENCH_DIR/results-$(date +%Y%m%d-%H%M%S)"
mkdir -p "$results"
for p in "${programs[@]}"; do
  echo "== $p   load: $(cut -d' ' -f1-3 /proc/loadavg)"
  "$build/bench/$p" --benchmark_out="$results/$p.json" --benchmark_out_format=json "$@"
done
echo "== program beside its bare twin (ms per call; load now: $(cut -d' ' -f1-3 /proc/loadavg))"
python3 "$root/bench/pair.py" "$results"/*.json
