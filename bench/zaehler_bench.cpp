// The meter-reading overview on the generated large customer (run generate first). The window opens
// empty; a sort or filter click fills the grid with this year's readings (its first chunk and count), and
// a filter box dropped down reads the pick lists. Each beside the bare engine running the same statements.
// The export of the whole list (every reading of the ten years) as a Windows-1252 CSV file, beside a twin
// that runs the same statement the bare way and writes the same bytes.
#include "Bare.h"
#include "BenchDb.h"

#include "core/Grid.h"
#include "core/GridExport.h"
#include "db/Connection.h"
#include "platform/TextCodec.h"
#include "playgrounds/SPP_ObjektZaehler.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

core::TDataModule01* g_dm = nullptr;

playgrounds::ZaehlerAuswahl diesesJahr() {
    playgrounds::ZaehlerAuswahl a;
    a.bis = QDate::currentDate();
    a.von = QDate(a.bis.year(), 1, 1);
    return a;
}

// Every row of the list, in the window's first order (as the export reads it).
std::size_t liste() {
    const core::GridQuery q = playgrounds::zaehlerUebersicht(*g_dm, diesesJahr(), {});
    return g_dm->db().select(core::gridSql(q), q.binds).size();
}

// A sort or filter click: the window's grid takes the query and shows its first chunk.
std::unique_ptr<core::GridModel> g_grid;
int klick() {
    g_grid->setQuery(playgrounds::zaehlerUebersicht(*g_dm, diesesJahr(), {}));
    return g_grid->rowCount();
}

std::size_t filterListen() {
    const playgrounds::ZaehlerFilterListen l = playgrounds::zaehlerFilterListen(*g_dm, diesesJahr());
    return l.ortsteile.size() + l.platzarten.size() + l.objektklassen.size() + l.hersteller.size() + l.modelle.size() +
           l.artNr.size();
}

void registriere(const char* name, const std::function<void(std::size_t)>& call) {
    bench::registerWithBare(g_dm->db(), name, 1, call);
}

// ---- the export of every reading ----

QString g_ordner;   // the files both write
QString programmDatei() { return g_ordner + QStringLiteral("/programm.csv"); }
QString bareDatei() { return g_ordner + QStringLiteral("/bare.csv"); }

playgrounds::ZaehlerAuswahl alleJahre() {
    playgrounds::ZaehlerAuswahl a;
    a.bis = QDate::currentDate();
    a.von = a.bis.addYears(-11);
    return a;
}

void exportiere() {
    QString fehler;
    if (!playgrounds::zaehlerExport(*g_dm, playgrounds::zaehlerUebersicht(*g_dm, alleJahre(), {}), {}, programmDatei(), &fehler)) {
        std::fprintf(stderr, "export: %s\n", qPrintable(fehler));
        std::exit(1);
    }
}

// The same file the bare way: the header line as the program writes it, then the values of each row as the
// engine gives them out as text (PostgreSQL sends them one row at a time, as to the program, whose export
// never holds the whole result), formatted into one byte buffer (numbers as they come, ISO dates turned
// round, the reading with three decimals and thousands points, texts quoted where needed and converted from
// UTF-8 to Windows-1252), written to a temporary file that is synced, renamed over the old one, and the
// folder synced, as the program writes its files.
class BareCsv {
public:
    explicit BareCsv(std::string& out) : o_(out) {}
    void zahl(const char* v, int n) {
        if (v) o_.append(v, std::size_t(n));
    }
    void datum(const char* v, int n) {
        if (!v || n < 10) return;
        const char d[10] = {v[8], v[9], '.', v[5], v[6], '.', v[0], v[1], v[2], v[3]};
        o_.append(d, 10);
    }
    // "-12.3" (SQLite's text of a REAL) or "12.345" (NUMERIC) as "-12,300"
    void stand(const char* v, int n) {
        if (!v) return;
        const char* p = v;
        const char* const end = v + n;
        const bool minus = p < end && *p == '-';
        if (minus) ++p;
        long long ganz = 0, teil = 0;
        for (; p < end && *p != '.'; ++p) ganz = ganz * 10 + (*p - '0');
        int stellen = 0;
        if (p < end) ++p;
        for (; p < end && stellen < 3; ++p, ++stellen) teil = teil * 10 + (*p - '0');
        for (; stellen < 3; ++stellen) teil *= 10;
        if (p < end && *p >= '5' && ++teil == 1000) teil = 0, ++ganz;   // half away from zero
        const bool negativ = minus && (ganz != 0 || teil != 0);
        char buf[32];
        char* q = buf + sizeof buf;
        for (int k = 0; k < 3; ++k, teil /= 10) *--q = char('0' + teil % 10);
        *--q = ',';
        int ziffern = 0;
        do {
            if (ziffern > 0 && ziffern % 3 == 0) *--q = '.';
            *--q = char('0' + ganz % 10);
            ganz /= 10;
            ++ziffern;
        } while (ganz != 0);
        if (negativ) *--q = '-';
        o_.append(q, std::size_t(buf + sizeof buf - q));
    }
    void text(const char* v, int n) {
        if (!v) return;
        bool quote = false;
        for (int i = 0; i < n && !quote; ++i) quote = v[i] == ';' || v[i] == '"' || v[i] == '\r' || v[i] == '\n';
        if (quote) o_ += '"';
        const auto* p = reinterpret_cast<const unsigned char*>(v);
        const auto* const end = p + n;
        while (p < end) {
            const unsigned char b = *p;
            if (b < 0x80) {
                if (b == '"' && quote) o_ += '"';
                o_ += char(b);
                ++p;
            } else if (b < 0xE0) {
                const auto u = char16_t(((b & 0x1F) << 6) | (p[1] & 0x3F));
                o_ += u <= 0xFF ? char(u) : hoch(u);   // Latin-1 as it stands
                p += 2;
            } else if (b < 0xF0) {
                o_ += hoch(char16_t(((b & 0x0F) << 12) | ((p[1] & 0x3F) << 6) | (p[2] & 0x3F)));
                p += 3;
            } else {
                o_ += "??";
                p += 4;
            }
        }
        if (quote) o_ += '"';
    }
    void trenner() { o_ += ';'; }
    void ende() { o_ += "\r\n"; }

private:
    // a character above U+00FF: one of the code page's 27 in 0x80..0x9F, else '?'
    static char hoch(char16_t u) {
        static constexpr char16_t tafel[32] = {0x20AC, 0, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
                                               0x2039, 0x0152, 0, 0x017D, 0, 0, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
                                               0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0, 0x017E, 0x0178};
        for (int i = 0; i < 32; ++i)
            if (tafel[i] == u) return char(0x80 + i);
        return '?';
    }
    std::string& o_;
};

void bareDateiSchreiben(bench::Bare& bare, const bench::Statement& s, const std::string& kopf) {
    std::string out;
    out.reserve(std::size_t(32) << 20);
    out += kopf;
    BareCsv x(out);
    // the statement's columns: z.LfdNr, AbleseDat, Zaehlerart, ZaehlerNr, Zaehler, Bemerkung, OBezeichnung, OLfdNr,
    // OOKlasse, PBezeichnung, PLfdNr, POKlasse, EDat, EKenn, ADat, ...; the file's in the list's order
    enum { LfdNr, AbleseDat, Zaehlerart, ZaehlerNr, Zaehler, Bemerkung, OBez, OLfdNr, OKlasse, PBez, PLfdNr, PKlasse, EDat, EKenn, ADat };
    bare.rows(s, [&](const char* const* v, const int* n, int) {
        x.zahl(v[LfdNr], n[LfdNr]), x.trenner();
        x.datum(v[AbleseDat], n[AbleseDat]), x.trenner();
        x.zahl(v[Zaehlerart], n[Zaehlerart]), x.trenner();
        x.text(v[ZaehlerNr], n[ZaehlerNr]), x.trenner();
        x.stand(v[Zaehler], n[Zaehler]), x.trenner();
        x.text(v[Bemerkung], n[Bemerkung]), x.trenner();
        x.text(v[OBez], n[OBez]), x.trenner();
        x.zahl(v[OLfdNr], n[OLfdNr]), x.trenner();
        x.text(v[OKlasse], n[OKlasse]), x.trenner();
        x.text(v[PBez], n[PBez]), x.trenner();
        x.zahl(v[PLfdNr], n[PLfdNr]), x.trenner();
        x.text(v[PKlasse], n[PKlasse]), x.trenner();
        x.datum(v[EDat], n[EDat]), x.trenner();
        x.datum(v[ADat], n[ADat]);
        x.ende();
    }, {LfdNr, AbleseDat, Zaehlerart, ZaehlerNr, Zaehler, Bemerkung, OBez, OLfdNr, OKlasse, PBez, PLfdNr, PKlasse, EDat, ADat}, true);
    const std::string ziel = bareDatei().toStdString(), teil = ziel + ".part";
    const int fd = ::open(teil.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    const int ordner = ::open(g_ordner.toStdString().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    bool ok = fd >= 0 && ordner >= 0 && ::write(fd, out.data(), out.size()) == ssize_t(out.size()) && ::fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok && std::rename(teil.c_str(), ziel.c_str()) == 0 && ::fsync(ordner) == 0;
    ::close(ordner);
    if (!ok) {
        std::fprintf(stderr, "export: %s not written\n", ziel.c_str());
        std::exit(1);
    }
}


// Resident and peak memory of the process in MB (the peak since the last reset).
std::pair<double, double> speicher() {
    QFile f(QStringLiteral("/proc/self/status"));
    double rss = 0, hwm = 0;
    if (f.open(QIODevice::ReadOnly))
        for (const QByteArray& zeile : f.readAll().split('\n')) {
            if (zeile.startsWith("VmRSS:")) rss = zeile.mid(6).trimmed().split(' ').value(0).toDouble() / 1024;
            if (zeile.startsWith("VmHWM:")) hwm = zeile.mid(6).trimmed().split(' ').value(0).toDouble() / 1024;
        }
    return {rss, hwm};
}
void spitzeZuruecksetzen() {
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly)) f.write("5");
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    core::TDataModule01 dm;
    if (!bench::openGenerated(dm, "VAKO031")) return 1;
    dm.GlMandant = QStringLiteral("1");
    dm.GlMandSys = 1;
    dm.GlLfdNr001 = bench::kKunde;
    g_dm = &dm;
    std::printf("%s\n", qPrintable(bench::describe()));
    std::printf("list rows: %zu, filter list entries: %zu\n", liste(), filterListen());
    g_grid = std::make_unique<core::GridModel>(dm.db());
    g_grid->setColumns(playgrounds::zaehlerUebersichtSpalten());
    std::printf("rows shown after a click: %d\n", klick());
    registriere("MeterOverviewClick", [](std::size_t) { benchmark::DoNotOptimize(klick()); });
    registriere("MeterOverviewAllRows", [](std::size_t) { benchmark::DoNotOptimize(liste()); });
    registriere("MeterFilterLists", [](std::size_t) { benchmark::DoNotOptimize(filterListen()); });

    // the export; the twin counts only once it writes the program's file byte for byte
    QTemporaryDir ordner;
    g_ordner = ordner.path();
    const bench::Statements s = bench::record(dm.db(), [] { exportiere(); });
    if (s.size() != 1) {
        std::fprintf(stderr, "export: %zu statements, the twin replays one\n", s.size());
        return 1;
    }
    const QList<core::GridColumn> spalten = playgrounds::zaehlerUebersichtSpalten();
    const std::string kopf = (platform::toCp1252(core::csvLine(playgrounds::zaehlerExportKopf(spalten))) + "\r\n").toStdString();
    {
        bench::Bare bare(dm.db());
        exportiere();   // the engine's cache filled, the program's buffers made
        const auto vorher = speicher();
        spitzeZuruecksetzen();
        exportiere();
        const auto danach = speicher();
        // the statement alone read to its end: what the engine itself takes on the way (SQLite's sorter)
        spitzeZuruecksetzen();
        dm.db().eachRow(s.front().sql, s.front().binds, [](const db::Row&) { return true; });
        const auto lesen = speicher();
        bareDateiSchreiben(bare, s.front(), kopf);
        const qint64 bytes = bench::sameFile(programmDatei(), bareDatei(), "export");
        if (bytes < 0) return 1;
        QFile datei(programmDatei());
        qint64 zeilen = -1;   // the header's line not counted
        if (datei.open(QIODevice::ReadOnly))
            while (!datei.readLine().isEmpty()) ++zeilen;
        std::printf("CSV export: %lld rows, %lld bytes, the twin's the same; resident %.1f MB before a second export, peak %.1f MB "
                    "during it, %.1f MB while only its statement is read\n",
                    zeilen, bytes, vorher.first, danach.second, lesen.second);
    }
    benchmark::RegisterBenchmark("MeterExportAllRows", [](benchmark::State& st) {
        for (auto _ : st) exportiere();
    })->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::RegisterBenchmark("MeterExportAllRows/bare", [&dm, s, kopf](benchmark::State& st) {
        bench::Bare bare(dm.db());
        bare.prepare(s);
        for (auto _ : st) bareDateiSchreiben(bare, s.front(), kopf);
    })->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
