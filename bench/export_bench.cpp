// The XML interface export on the generated large customer (run generate first): the objects and
// findings of the last year of every playground, as the export with the box ticked reads them, and the
// file written from them beside a twin that writes the same file byte for byte the bare way; the object
// tree of one playground beside the bare engine running the same statements. And the CSV export of a list
// (`core::exportCsv`) of 100,000 findings in their key order, whose statement costs the engine little,
// beside a twin that writes the same bytes.
#include "Bare.h"
#include "BareCsv.h"
#include "BenchDb.h"

#include "core/GridExport.h"
#include "db/Connection.h"
#include "exports/SPP_XMLOut.h"
#include "platform/TextCodec.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <charconv>
#include <malloc.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

core::TDataModule01* g_dm = nullptr;
QString g_ordner;   // the files both write

const QDate kBis = QDate::currentDate();
const QDate kVon = kBis.addYears(-1);

QList<int> allePlaetze() {
    QList<int> plaetze;
    for (int p = 1; p <= bench::kPlaetze; ++p) plaetze << p;
    return plaetze;
}

QString programmDatei() { return g_ordner + QStringLiteral("/programm.xml"); }
QString bareDatei() { return g_ordner + QStringLiteral("/bare.xml"); }

// the rows alone (their number), or the file written from them as they are read (the playgrounds written)
std::size_t alle(bool datei) {
    const QList<int> plaetze = allePlaetze();
    if (!datei) return std::size_t(exports::xmlObjekte(*g_dm, plaetze, kVon, kBis).size());
    QString fehler;
    int n = 0;
    if (!exports::xmlExport(*g_dm, programmDatei(), plaetze, kVon, kBis, &n, &fehler)) {
        std::fprintf(stderr, "export: %s\n", qPrintable(fehler));
        std::exit(1);
    }
    return std::size_t(n);
}

// The resident set before the runs and its peak during them: the heap the steps before left free is given
// back first and the peak set back to the resident set, so the peak shows what the runs take.
struct Speicher {
    Speicher() {
        malloc_trim(0);
        if (QFile clear(QStringLiteral("/proc/self/clear_refs")); clear.open(QIODevice::WriteOnly)) clear.write("5");
        vorher = bench::statusKb("VmRSS:");
    }
    void melden(benchmark::State& st) const {
        st.counters["rss_MB"] = double(vorher) / 1024;
        st.counters["peak_MB"] = double(bench::statusKb("VmHWM:")) / 1024;
    }
    long vorher = 0;
};

// The same file the bare way: the rows of the recorded statement as the engine gives them out as text,
// escaped into one byte buffer as they come (the playgrounds arrive in order), CR LF written as such, then
// written to a temporary file and renamed over the old one.
class BareXml {
public:
    explicit BareXml(std::string& out) : o_(out) {}
    void text(const char* v, int n) {
        for (int i = 0; i < n; ++i) {
            const char c = v[i];
            switch (c) {
            case '<': o_ += "&lt;"; break;
            case '>': o_ += "&gt;"; break;
            case '&': o_ += "&amp;"; break;
            case '"': o_ += "&quot;"; break;
            case '\t': o_ += "&#9;"; break;
            case '\n': o_ += "&#10;"; break;
            case '\r': o_ += "&#13;"; break;
            default: o_ += c;
            }
        }
    }
    void text(const char* v) { text(v, int(std::strlen(v))); }
    void zahl(const char* v) {
        char buf[24];
        const auto r = std::to_chars(buf, buf + sizeof buf, v ? std::strtoll(v, nullptr, 10) : 0LL);
        o_.append(buf, r.ptr);
    }
    void attr(const char* name, const char* v, int n) {
        o_ += ' ';
        o_ += name;
        o_ += "=\"";
        if (v) text(v, n);
        o_ += '"';
    }
    void attr(const char* name, const QString& v) {
        const QByteArray b = v.toUtf8();
        attr(name, b.constData(), int(b.size()));
    }
    void zahlAttr(const char* name, const char* v) {
        o_ += ' ';
        o_ += name;
        o_ += "=\"";
        zahl(v);
        o_ += '"';
    }
    // "yyyy-mm-dd..." as dd.mm.yyyy
    void datumAttr(const char* name, const char* v, int n) {
        o_ += ' ';
        o_ += name;
        o_ += "=\"";
        if (v && n >= 10) {
            o_.append(v + 8, 2);
            o_ += '.';
            o_.append(v + 5, 2);
            o_ += '.';
            o_.append(v, 4);
        }
        o_ += '"';
    }
    void auf(const char* name) { (o_ += '<') += name; }
    void zu() { o_ += ">\r\n"; }
    void leer() { o_ += "/>\r\n"; }
    void ende(const char* name) { ((o_ += "</") += name) += ">\r\n"; }
    void v(const char* name, const QString& wert) {
        auf(name);
        attr("V", wert);
        leer();
    }

private:
    std::string& o_;
};

void bareDateiSchreiben(bench::Bare& bare, const bench::Statement& s) {
    std::string out;
    out.reserve(std::size_t(40) << 20);
    BareXml x(out);
    const exports::XmlAnbieter& a = exports::xmlAnbieter();
    out += "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n";
    out += "<ehd:ehd ehd_version=\"1.40\" xmlns:ehd=\"urn:ehd/001\" xmlns=\"urn:ehd/icd/001\">\r\n<ehd:header>\r\n<ehd:provider>\r\n"
           "<ehd:organization>\r\n<ehd:organization.nm V=\"JYM\"/>\r\n<ehd:addr>\r\n";
    x.v("ehd:ADL", a.name);
    x.v("ehd:STR", a.strasse);
    x.v("ehd:HNR", a.hausNr);
    x.v("ehd:ZIP", a.plz);
    x.v("ehd:CTY", a.ort);
    x.ende("ehd:addr");
    x.v("ehd:telecom", QStringLiteral("tel:") + a.telefon);
    x.v("ehd:telecom", QStringLiteral("mailto:") + a.email);
    x.v("ehd:telecom", a.web);
    out += "</ehd:organization>\r\n</ehd:provider>\r\n<ehd:interface>\r\n"
           "<ehd:id EX=\"Kunde\" RT=\"1.2.276.0.76.5.109\"/>\r\n<ehd:interface.nm V=\"SPP-Daten\"/>\r\n<ehd:version V=\"1.0\"/>\r\n"
           "<ehd:description V=\"SPP-Exportdatei QVX, Version 22021\"/>\r\n</ehd:interface>\r\n</ehd:header>\r\n<ehd:body>\r\n<Platz>\r\n";
    // columns in the order the statement names them
    enum { Platz, LfdNr, ObjektArt, TreeTitle, Bezeichnung, IdNr, Standort, BefundNr, BefundArt, Kurztext, Befund1, Fehlerklasse,
           Bildnummer, PrfDatum };
    long long platz = -1, objekt = -1;
    bare.rows(s, [&](const char* const* v, const int* n, int) {
        const long long p = std::strtoll(v[Platz], nullptr, 10), o = std::strtoll(v[LfdNr], nullptr, 10);
        if (p != platz) {
            if (objekt >= 0) x.ende("Objekt");
            if (platz >= 0) x.ende("SPP-Daten");
            x.auf("SPP-Daten");
            x.zu();
            platz = p;
            objekt = -1;
        }
        if (o != objekt) {
            if (objekt >= 0) x.ende("Objekt");
            x.auf("Objekt");
            x.zahlAttr("LfdNr", v[LfdNr]);
            x.zahlAttr("Art", v[ObjektArt]);
            x.attr("IdNr", v[IdNr], n[IdNr]);
            x.attr("Bezeichnung", v[Bezeichnung], n[Bezeichnung]);
            x.attr("Standort", v[Standort], n[Standort]);
            x.zu();
            objekt = o;
        }
        x.auf("Befund");
        x.zahlAttr("LfdNr", v[BefundNr]);
        x.attr("Art", v[BefundArt], n[BefundArt]);
        x.datumAttr("Datum", v[PrfDatum], n[PrfDatum]);
        x.zahlAttr("Fehlerklasse", v[Fehlerklasse]);
        x.attr("Kurztext", v[Kurztext], n[Kurztext]);
        x.attr("Text", v[Befund1], n[Befund1]);
        x.attr("Bild", v[Bildnummer], n[Bildnummer]);
        x.leer();
    });
    if (objekt >= 0) x.ende("Objekt");
    if (platz >= 0) x.ende("SPP-Daten");
    out += "</Platz>\r\n</ehd:body>\r\n</ehd:ehd>\r\n";
    const std::string ziel = bareDatei().toStdString(), teil = ziel + ".part";
    std::FILE* f = std::fopen(teil.c_str(), "wb");
    if (!f || std::fwrite(out.data(), 1, out.size(), f) != out.size() || std::fclose(f) != 0 || std::rename(teil.c_str(), ziel.c_str()) != 0) {
        std::fprintf(stderr, "export: %s not written\n", ziel.c_str());
        std::exit(1);
    }
}


// ---- the CSV export of a list of findings ----

QString csvDatei() { return g_ordner + QStringLiteral("/programm.csv"); }
QString csvBareDatei() { return g_ordner + QStringLiteral("/bare.csv"); }

const core::GridQuery kBefundListe{QStringLiteral("SELECT LfdNr, LfdNr_VAKO010, Prf_Datum, AtrNrS, Befund_Art, Kurztext, Fehlerklasse, "
                                                  "Letzt_FK, LoeDat FROM VAKO020 WHERE LfdNr<=?"),
                                   {100000}, QStringLiteral("LfdNr"), QStringLiteral("LfdNr"), QStringLiteral("LfdNr")};

QList<core::GridColumn> befundSpalten() {
    using core::GridFormat;
    QList<core::GridColumn> s{{QStringLiteral("LfdNr"), QStringLiteral("Nr"), 7, GridFormat::Integer},
                              {QStringLiteral("LfdNr_VAKO010"), QStringLiteral("Objekt"), 7, GridFormat::Integer},
                              {QStringLiteral("Prf_Datum"), QStringLiteral("Prüfdatum"), 10, GridFormat::Date},
                              {QStringLiteral("AtrNrS"), QStringLiteral("Auftrag"), 10},
                              {QStringLiteral("Befund_Art"), QStringLiteral("Art"), 10},
                              {QStringLiteral("Kurztext"), QStringLiteral("Befund"), 30},
                              {QStringLiteral("Fehlerklasse"), QStringLiteral("FK"), 3, GridFormat::Integer},
                              {QStringLiteral("Letzt_FK"), QStringLiteral("Letzte FK"), 3, GridFormat::Integer},
                              {QStringLiteral("LoeDat"), QStringLiteral("Gelöscht"), 10, GridFormat::Date}};
    s[7].blankZero = true;
    return s;
}

void csvExport() {
    QString fehler;
    if (!core::exportCsv(g_dm->db(), kBefundListe, {}, befundSpalten(), csvDatei(), core::CsvEncoding::Windows1252, &fehler)) {
        std::fprintf(stderr, "export: %s\n", qPrintable(fehler));
        std::exit(1);
    }
}

// The same bytes the bare way (BareCsv.h), the statement's columns in the list's order.
void csvBareSchreiben(bench::Bare& bare, const bench::Statement& s, const std::string& kopf) {
    std::string out;
    out.reserve(std::size_t(16) << 20);
    out += kopf;
    bench::BareCsv x(out);
    bare.rows(s, [&](const char* const* v, const int* n, int) {
        x.zahl(v[0], n[0]), x.trenner();
        x.zahl(v[1], n[1]), x.trenner();
        x.datum(v[2], n[2]), x.trenner();
        x.text(v[3], n[3]), x.trenner();
        x.text(v[4], n[4]), x.trenner();
        x.text(v[5], n[5]), x.trenner();
        x.zahl(v[6], n[6]), x.trenner();
        x.zahlOhneNull(v[7], n[7]), x.trenner();
        x.datum(v[8], n[8]);
        x.ende();
    }, {}, true);
    bench::dateiSchreiben(out, csvBareDatei(), g_ordner);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    core::TDataModule01 dm;
    if (!bench::openCustomer(dm, "VAKO020")) return 1;
    g_dm = &dm;
    // PostgreSQL plans a kept statement with its values for five calls, then may take a generic plan; the
    // program keeps its statement over the whole run while the twin prepares its own per run, so unpinned
    // they were measured on different plans (the generic one reads this year about 3 x faster). Both
    // plan with the values, as a user's first exports of a session do, unless the session says otherwise.
    if (bench::usingPostgres() && !qEnvironmentVariable("QUORVIK_BENCH_SESSION").contains(QLatin1String("plan_cache_mode"), Qt::CaseInsensitive)) {
        dm.db().exec(QStringLiteral("SET plan_cache_mode = force_custom_plan"));
        std::printf("session: SET plan_cache_mode = force_custom_plan\n");
    }
    QTemporaryDir ordner;
    g_ordner = ordner.path();
    bench::registerListWithBare(dm.db(), "XmlExportYearRows", [] { return alle(false); });

    // the whole file, program and twin; the twin counts only once it writes the program's file byte for byte
    const bench::Statements s = bench::record(dm.db(), [] { alle(false); });
    if (s.size() != 1) {
        std::fprintf(stderr, "export: %zu statements, the twin replays one\n", s.size());
        return 1;
    }
    {
        bench::Bare bare(dm.db());
        alle(true);
        bareDateiSchreiben(bare, s.front());
        const qint64 bytes = bench::sameFile(programmDatei(), bareDatei(), "export");
        if (bytes < 0) return 1;
        std::printf("XML file: %lld bytes, the twin's the same\n", bytes);
    }
    benchmark::RegisterBenchmark("XmlExportYearFile", [](benchmark::State& st) {
        const Speicher m;
        for (auto _ : st) benchmark::DoNotOptimize(alle(true));
        m.melden(st);
        st.counters["rows"] = double(alle(false));
    })->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::RegisterBenchmark("XmlExportYearFile/bare", [&dm, s](benchmark::State& st) {
        bench::Bare bare(dm.db());
        bare.prepare(s);
        const Speicher m;
        for (auto _ : st) bareDateiSchreiben(bare, s.front());
        m.melden(st);
    })->Unit(benchmark::kMillisecond)->UseRealTime();
    {
        const bench::Statements c = bench::record(dm.db(), [] { csvExport(); });
        if (c.size() != 1) {
            std::fprintf(stderr, "export: %zu statements, the twin replays one\n", c.size());
            return 1;
        }
        QStringList titel;
        for (const core::GridColumn& s : befundSpalten()) titel << s.title;
        const std::string kopf = (platform::toCp1252(core::csvLine(titel)) + "\r\n").toStdString();
        {
            bench::Bare bare(dm.db());
            csvExport();
            csvBareSchreiben(bare, c.front(), kopf);
            const qint64 bytes = bench::sameFile(csvDatei(), csvBareDatei(), "export");
            if (bytes < 0) return 1;
            std::printf("CSV file of 100,000 findings: %lld bytes, the twin's the same\n", bytes);
        }
        benchmark::RegisterBenchmark("CsvExportFindings100k", [](benchmark::State& st) {
            for (auto _ : st) csvExport();
        })->Unit(benchmark::kMillisecond)->UseRealTime();
        benchmark::RegisterBenchmark("CsvExportFindings100k/bare", [&dm, c, kopf](benchmark::State& st) {
            bench::Bare bare(dm.db());
            bare.prepare(c);
            for (auto _ : st) csvBareSchreiben(bare, c.front(), kopf);
        })->Unit(benchmark::kMillisecond)->UseRealTime();
    }
    bench::registerWithBare(dm.db(), "XmlObjectTreeOnePlayground", 256, [](std::size_t i) {
        benchmark::DoNotOptimize(exports::xmlObjekte(*g_dm, {bench::platzNr(i)}, kVon, kBis).size());
    });
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
