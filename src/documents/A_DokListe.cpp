/*
 * Builds the check list of filed documents as a report and writes it to a PDF. baueDokListe fills
 * the report's bands from the given rows, and dokListeSchreiben then renders that finished report
 * into the client's folder, so building comes first. The totals and the mark on each entry rest on
 * the same two tests, a title that is not blank and a stored file that exists. The report keeps a
 * callback that refers to the data module, which must therefore outlive the rendering.
 */
#include "documents/A_DokListe.h"

#include "core/BerichtsAblage.h"
#include "core/DataModule.h"
#include "documents/A_DokuVW.h"
#include "platform/PathMapping.h"
#include "report/Format.h"
#include "report/Output.h"
#include "report/Report.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

namespace documents {

// The extern declaration in the header gives this const external linkage; without it the text
// would be local to this file.
const QString kFirmenFehler = QStringLiteral(
    "Firmen-Stammdaten-Fehler\r\n\r\nDie erforderlichen Firmen-Stammdaten können nicht gelesen werden <Re_001>!");

namespace {

// A blank name is ruled out first, because the path built from it would be the document folder
// itself, which exists.
bool dateiDa(core::TDataModule01& dm, const db::Row& r) {
    const QString name = r.str(QStringLiteral("DateiName")).trimmed();
    return !name.isEmpty() && QFileInfo::exists(dokumentPfad(dm, name));
}

bool mitTitel(const db::Row& r) { return !r.str(QStringLiteral("Titel")).trimmed().isEmpty(); }

// The first match wins, so with GlMandant "3" logo_3.png hides logo_3.jpg. An empty result makes
// the report leave the picture out.
QString logoDatei(core::TDataModule01& dm) {
    for (const char* endung : {".png", ".jpg", ".bmp"}) {
        const QString p = dm.paths.tableFile(QStringLiteral("logo_") + dm.GlMandant + QString::fromLatin1(endung));
        if (QFileInfo::exists(p)) return p;
    }
    return {};
}

} // namespace

// The parts need not add up to the total: of 10 rows, 2 untitled and 7 with their file, gesamt is
// 10, vorhanden 7 and fehlend 1.
DokListeZahlen zaehleDokumente(core::TDataModule01& dm, const db::Rows& rows) {
    DokListeZahlen z;
    z.gesamt = int(rows.size());
    for (const db::Row& r : rows) {
        if (!mitTitel(r)) continue;
        (dateiDa(dm, r) ? z.vorhanden : z.fehlend)++;
    }
    return z;
}

// The texts are only trimmed, not parsed as dates. Both given yield "ab X bis Y", only the second
// "bis Y", and neither an empty line.
QString zeitraumText(const QString& von, const QString& bis) {
    const QString v = von.trimmed(), b = bis.trimmed();
    if (!v.isEmpty()) return QStringLiteral(" Dokumente übernommen ab ") + v + (b.isEmpty() ? QString() : QStringLiteral(" bis ") + b);
    if (!b.isEmpty()) return QStringLiteral(" Dokumente übernommen bis ") + b;
    return {};
}

bool dokListeSchreiben(core::TDataModule01& dm, const report::Report& r, platform::DateiImOrdner* geschrieben, QString* fehler) {
    // no configured folder is no folder: never the working directory; the customer folder is held open
    // from its check to the write
    const platform::DateiImOrdner ziel = core::berichtsDatei(dm, QStringLiteral("DokKontolle.pdf"));
    // Handed out before the check, so the caller receives the target on failure too.
    if (geschrieben) *geschrieben = ziel;
    if (!ziel.ok()) {
        if (fehler) *fehler = QStringLiteral("FEHLER:\r\n\r\nDer Berichtsordner kann nicht angelegt werden:\r\n") + dm.paths.sReportDir;
        return false;
    }
    QString grund;
    if (report::writePdf(r, ziel, &grund)) return true;
    if (fehler) *fehler = QStringLiteral("Fehler:\r\n\r\nDie Liste konnte nicht geschrieben werden:\r\n") + grund;
    return false;
}

void baueDokListe(report::Report& r, core::TDataModule01& dm, const db::Rows& rows, const QString& von, const QString& bis,
                  bool* firmaGefunden) {
    QString zeile1, zeile2;
    bool firma = false;
    // A failing query counts like a missing company row: firma stays false and the list is still
    // built.
    try {
        firma = dm.db().first(QStringLiteral("SELECT LfdNr FROM VAKO013 WHERE LfdNr=?"), {dm.GlFirmenNr}).has_value();
    } catch (const db::DbError&) {
    }
    if (firma) {
        zeile1 = dm.GlKName1;
        zeile2 = dm.GlMandSys > 0 ? dm.GlKName2 : QStringLiteral("Dokumentenliste ");
    }
    if (firmaGefunden) *firmaGefunden = firma;
    const QString zeile3 = QStringLiteral("Dokumentenverwaltung   Quorvik|Spielplatz");
    const QString zeile4 = zeitraumText(von, bis);
    const QString logo = logoDatei(dm);
    // These totals go into the summary as fixed text, while the detail callback looks for the file
    // anew whenever it is called; a file that arrives in between reads "ok" there but stays
    // counted as missing.
    const DokListeZahlen z = zaehleDokumente(dm, rows);

    r.setTitle(QStringLiteral("Dokumenten_Kontolle")).setAuthor(QStringLiteral("quorvik|spielplatz"));
    r.setPage(QPageSize::A4).setMargins(6.35);
    r.setRows(rows);
    const QString jetzt = QDateTime::currentDateTime().toString(QStringLiteral("dd.MM.yyyy hh:mm"));
    auto& t = r.title().height(34);
    t.text({0, 0, 150, 7}, zeile1).bold().size(13);
    t.text({0, 7, 150, 6}, zeile2).size(11);
    t.text({0, 14, 150, 6}, zeile3).bold().size(11);
    t.text({0, 20, 150, 6}, zeile4).size(10);
    t.text({0, 27, 150, 5}, QStringLiteral("Datum: ") + jetzt).size(9);
    // The path is captured by copy, since the local variable is gone by the time the report is
    // written.
    if (!logo.isEmpty()) t.pictureFile({155, 0, 40, 25}, [logo](const report::Context&) { return logo; }).keepAspect(false);
    t.rule(33);
    // Starts at page 2 because the first page carries the title band; this is its shorter form,
    // without company name and print time.
    auto& k = r.pageHeader().fromPage(2).height(20);
    if (!logo.isEmpty()) k.pictureFile({165, 0, 30, 12}, [logo](const report::Context&) { return logo; }).keepAspect(false);
    k.text({0, 0, 160, 6}, zeile2).size(10);
    k.text({0, 6, 160, 6}, zeile3).bold().size(10);
    k.text({0, 12, 160, 6}, zeile4).size(9);
    k.rule(19);

    // Three text lines of height 5 start at 1, 6 and 11 and so end at 16, which leaves room for
    // the rule at 16.5 within the 17.
    auto& d = r.detail().height(17);
    d.field({0, 1, 130, 5}, QStringLiteral("Titel")).bold();
    d.field({150, 1, 0, 5}, QStringLiteral("DokArt"));
    d.field({0, 6, 80, 5}, QStringLiteral("DateiName"));
    d.field({85, 6, 50, 5}, QStringLiteral("UebDatum"), report::Format::DateTime);
    d.field({0, 11, 80, 5}, QStringLiteral("DateiNameOrg"));
    d.field({85, 11, 50, 5}, QStringLiteral("OrgDatum"), report::Format::DateTime);
    d.text({150, 11, 0, 5}, [&dm](const report::Context& c) -> QString {
        // Untitled rows get no mark, matching the totals, which count them neither as present nor
        // as missing.
        if (!mitTitel(c)) return {};
        return dateiDa(dm, c) ? QStringLiteral("ok") : QStringLiteral("Dokument FEHLT");
    });
    d.rule(16.5, 0.1);

    auto& s = r.summary().height(22);
    s.text({0, 2, 0, 5}, QStringLiteral("Dokumente im Zeitraum gesamt: ") + QString::number(z.gesamt)).align(Qt::AlignHCenter);
    s.text({0, 8, 0, 5}, QStringLiteral("in Ordnung: ") + QString::number(z.vorhanden) + QStringLiteral(", fehlende Dokumente: ") +
                             QString::number(z.fehlend))
        .align(Qt::AlignHCenter);
    s.text({0, 14, 0, 5}, QStringLiteral("Ende der Listen-Ausgabe")).align(Qt::AlignHCenter).bold();
    s.rule(20);

    auto& f = r.pageFooter().height(6);
    f.pageNumber({0, 1, 100, 5});
    f.text({100, 1, 0, 5}, QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy"))).align(Qt::AlignRight);
}

} // namespace documents
