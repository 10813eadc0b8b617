#pragma once
// The benchmark database: a SQLite file in QUORVIK_BENCH_DIR (default: ./bench-data), or the schema
// "bench" of the PostgreSQL database that QUORVIK_BENCH_PG names ("host=.. port=.. dbname=.. user=..").
#include "core/DataModule.h"

#include <cstddef>

namespace bench {

// The size of the generated data as a factor of the bench set: QUORVIK_BENCH_SCALE (0.5, 1, 2; default 1).
// Each size keeps its own data (file "bench_<scale>.sqlite", schema "bench_<scale>"; 1 is plain "bench").
double scale();
inline int scaled(int n) { return int(n * scale() + 0.5); }

// The large customer the generator makes, and its size.
constexpr int kKunde = 1;
inline const int kPlaetze = scaled(2000);
inline const int kObjekte = scaled(20000);
inline const int kBefunde = scaled(1000000);
inline const int kAufgaben = scaled(50000);
inline const int kAuftraege = scaled(1000);
inline const int kKarteneintraege = scaled(100000);
inline const int kKosten = scaled(50000);
inline const int kBuergerMeldungen = scaled(5000);

// The playground and the object of the i-th call of a benchmark: spread over the table, the same every run.
inline int platzNr(std::size_t i) { return 1 + int((i * 7919) % kPlaetze); }
inline int objektNr(std::size_t i) { return kPlaetze + 1 + int((i * 104729) % kObjekte); }

// Program and twin run one after the other in one process. With glibc's sliding thresholds the one that
// runs second finds the heap the first one grew and pays fewer page faults; fixed thresholds give both the
// same heap. Called first thing in main.
void gleicherHeap();

bool usingPostgres();
// A figure of /proc/self/status in kB ("VmRSS:", "VmHWM:"); 0 when not there.
long statusKb(const char* feld);
QString describe();   // "SQLite <file>" or "PostgreSQL <connection>"

// Connects dm to the benchmark database (fresh = dropped and made anew first) and brings the schema
// up to date with the program's own schema code. False with a message on stderr.
bool open(core::TDataModule01& dm, bool fresh);
// A database of the program's own beside the bench set (file "<bench set>_<program>.sqlite", schema
// "<bench set>_<program>"), made anew and empty with the schema, for a program whose rows must not mix with
// what the other programs wrote. Message boxes answer OK. Returns what it opened for the output, or empty
// with a message on stderr. `fresh` false keeps what an earlier run left there (data that takes long to make).
QString openOwn(core::TDataModule01& dm, const char* program, bool fresh = true);
// Opens the generated data for a benchmark program: false with a message when `table` has no rows yet.
// Message boxes answer OK, so nothing waits for a user.
bool openGenerated(core::TDataModule01& dm, const char* table);
// openGenerated, then the large customer becomes the active one in tenant mode, as the object form
// works on it; prints which database is measured.
bool openCustomer(core::TDataModule01& dm, const char* table);

// A throwaway SQLite database `name` in `ordner` (with QUORVIK_BENCH_PG: the schema `name` of that database,
// made anew) with the program's schema, tenant 1, the firm's name and `ordner` as the table folder, for a
// benchmark that makes its own few rows (a print run) instead of reading the generated set. Message boxes
// answer OK. False with a message on stderr.
bool openTemporaer(core::TDataModule01& dm, const QString& ordner, const QString& name);

} // namespace bench
