/*
 * Builds two printed lists, the record card list and the billing list, as report objects. The
 * title functions turn the chosen filters into three text lines; the report functions take such
 * lines together with rows the caller has already read. Both reports share one head, for which the
 * firm's name is read from the database. The record card list also adds computed fields to each
 * row before its columns are laid out, while the billing list uses its rows as they come.
 */
#include "contacts/VAKO_KKLi.h"

#include "core/DataModule.h"
#include "platform/DateText.h"
#include "platform/MessageService.h"
#include "report/Report.h"

#include <QDateTime>
#include <QDir>
#include <QSqlField>

namespace contacts {

const QString kListeKeineDaten = QStringLiteral("Hinweis:\r\n\r\nFür dei Listenausgabe wurden keine Daten gefunden!\r\n");

namespace {

const QString kFirmaFehlt = QStringLiteral(
    "Firmen-Stammdaten-Fehler\r\n\r\nDie erforderlichen Firmen-Stammdaten können nicht gelesen werden <Re_001>!");

// Name1 of the own company of this tenant; an error box and "" when it cannot be read.
QString firmenName(core::TDataModule01& dm) {
    // A database error and a missing row end alike: the catch lets both reach the message below.
    // The report is still built, with an empty firm name in its head.
    try {
        const auto row = dm.db().first(QStringLiteral("SELECT Name1 FROM VAKO013 WHERE Mandant=? AND LfdNr=?"),
                                       {dm.GlMandant.toInt(), dm.GlFirmenNr});
        if (row) return row->str(QStringLiteral("Name1"));
    } catch (const db::DbError&) {
    }
    platform::MessageService::error(kFirmaFehlt);
    return {};
}

// An index past the end gives an empty text, so a title list with fewer than three lines still
// works.
QString zeile(const QStringList& titel, int i) { return i < titel.size() ? titel.at(i) : QString(); }

// A row with further computed fields, for the columns of a list.
db::Row mitFeldern(const db::Row& row, const QList<std::pair<QString, QString>>& felder) {
    // Extends a copy, so the caller's row keeps its original fields. The added fields are found by
    // name, as KKLi_Id and KKLi_Zeit are in the column list of karteiListeReport.
    QSqlRecord rec = row.record();
    for (const auto& [name, wert] : felder) {
        QSqlField f(name, QMetaType(QMetaType::QString));
        f.setValue(wert);
        rec.append(f);
    }
    return db::Row(rec);
}

// The common head: firm name, list title, two lines, logo top right, date of printing.
void titelBand(report::Report& r, const QString& firma, const QStringList& titel, const QString& vor3,
               const QString& vor4, const QString& logo) {
    report::Band& t = r.title();
    t.height(30);
    t.text({0, 0, 150, 7}, firma).bold().size(14);
    t.text({0, 8, 150, 6}, zeile(titel, 0)).bold().size(11);
    t.text({0, 15, 150, 5}, vor3 + zeile(titel, 1));
    t.text({0, 20, 150, 5}, vor4 + zeile(titel, 2));
    // The report is returned and drawn after this function has ended, so the lambda keeps its own
    // copy of the path.
    t.pictureFile({160, 0, 37, 18}, [logo](const report::Context&) { return logo; });
    // Fixed when the report is built, so the pages of one report carry the same time.
    t.text({150, 20, 0, 5}, QDateTime::currentDateTime().toString(QStringLiteral("dd.MM.yyyy hh:mm")))
        .align(Qt::AlignRight);
}

} // namespace

// An invalid date stands for an open end: with only bis given the "von" part is left out, and with
// neither the line says that there is no limit.
QString datumsBereichZeile(const QDate& von, const QDate& bis) {
    QString s = QStringLiteral("Datumsbereich: ");
    if (!von.isValid() && !bis.isValid()) s += QStringLiteral(" gesamt, ohne Begrenzung");
    if (von.isValid()) s += QStringLiteral("von ") + platform::dateText(von);
    if (bis.isValid()) s += QStringLiteral("  bis:") + platform::dateText(bis);
    return s;
}

// titelBand picks the lines by position, so the order title, selection, date range has to stay.
QStringList karteiListeTitel(const core::TDataModule01& dm, const KarteiListeAuswahl& a) {
    QString titel = QStringLiteral("Listenausgabe Karteikarte");
    if (a.geloeschte) titel += QStringLiteral(": >> gelöschte Datensätze <<");
    if (a.vorlagen) titel += QStringLiteral(": >> Vorlagen <<");
    const auto zitat = [](const QString& s) { return QLatin1Char('"') + s + QLatin1Char('"'); };
    QString auswahl;
    // Only filters in use leave a trace: sa = T and atrNr = 12 with nothing else set give SA: "T"
    // Atr-Nr: "12", and without filters the line stays empty.
    if (!a.sa.isEmpty()) auswahl += QStringLiteral("SA: ") + zitat(a.sa);
    if (!a.maNr.isEmpty()) auswahl += QStringLiteral(" MA-Nr: ") + zitat(a.maNr);
    if (a.eigene) auswahl += QStringLiteral(" MA-Nr: ") + zitat(dm.GlNKz);
    if (!a.atrNr.isEmpty()) auswahl += QStringLiteral(" Atr-Nr: ") + zitat(a.atrNr);
    return {titel, auswahl, datumsBereichZeile(a.von, a.bis)};
}

QStringList faktListeTitel(bool geloeschte, const QString& atrNr, const QDate& von, const QDate& bis) {
    QString titel = QStringLiteral("Listenausgabe Faktura");
    if (geloeschte) titel += QStringLiteral(": >> gelöschte Datensätze <<");
    // An empty number means no restriction, which the list spells out instead of leaving a gap.
    const QString atr = atrNr.isEmpty() ? QStringLiteral("Alle Atr-Nummern ") : QStringLiteral("AtrNr: ") + atrNr;
    return {titel, atr, datumsBereichZeile(von, bis)};
}

report::Report karteiListeReport(core::TDataModule01& dm, const db::Rows& rows, const QStringList& titelZeilen) {
    report::Report r;
    r.setTitle(QStringLiteral("Kartei-Liste")).setAuthor(dm.FName1);
    titelBand(r, firmenName(dm), titelZeilen, QStringLiteral("Kunde: "), QStringLiteral("AtrNr: "), dm.logoFile());
    // A function and not a fixed text, because the page number is known only while the pages are
    // drawn.
    r.title().text({150, 25, 0, 5}, [](const report::Context& c) { return QStringLiteral("Seite: %1").arg(c.page); })
        .align(Qt::AlignRight);
    // The Id column: staff numbers while a customer is current, else the entries' customers.
    const bool mitKunde = dm.GlLfdNr001 != 0;
    db::Rows zeilen;
    zeilen.reserve(rows.size());
    for (const db::Row& row : rows) {
        // A missing time gives an empty string, since an invalid QDateTime formats to nothing; the
        // test for an empty time column below depends on that.
        const auto zeit = [&](const char* f) { return row.dateTime(QLatin1String(f)).toString(QStringLiteral("HH:mm")); };
        const QString von = zeit("ZeitVon"), bis = zeit("ZeitBis");
        const QString id = mitKunde ? row.str(QStringLiteral("PersNr")) : row.str(QStringLiteral("LfdNr_VAKO001"));
        // 08:00 and 09:30 become "08:00 - 09:30", and a start alone gives "08:00 - ". With both
        // missing the column stays blank instead of showing a lone dash.
        zeilen << mitFeldern(row, {{QStringLiteral("KKLi_Id"), id},
                                   {QStringLiteral("KKLi_Zeit"), von.isEmpty() && bis.isEmpty() ? QString()
                                                                                             : von + QStringLiteral(" - ") + bis}});
    }
    // The widths add up to 197, the right edge of the logo in the head (160 + 37); widening one
    // column means narrowing another. The last two names must match the fields added above.
    r.columns({{QStringLiteral("DokDat"), QStringLiteral("Datum"), 20, report::Format::Date},
               {QStringLiteral("SA"), QStringLiteral("SA"), 20},
               {QStringLiteral("Text"), QStringLiteral("Text"), 88},
               {QStringLiteral("ATrNr"), QStringLiteral("AtrNr"), 22},
               {QStringLiteral("KKLi_Id"), QStringLiteral("Id"), 15},
               {QStringLiteral("KKLi_Zeit"), QStringLiteral("Zeit  von - bis"), 32}});
    // The extended rows, not the ones passed in, which lack the two KKLi_ fields.
    r.setRows(zeilen);
    return r;
}

report::Report faktListeReport(core::TDataModule01& dm, const db::Rows& rows, const QStringList& titelZeilen) {
    report::Report r;
    r.setTitle(QStringLiteral("Fakt-Liste")).setAuthor(dm.FName1);
    titelBand(r, firmenName(dm), titelZeilen, QString(), QString(), dm.logoFile());
    // The number of rows is known already, so a fixed text will do here, unlike the page number of
    // the other list.
    r.title().text({150, 25, 0, 5}, QStringLiteral("Anzahl: %1").arg(rows.size())).align(Qt::AlignRight);
    // These widths come to 197 as well. The names are looked up in the caller's rows, so its query
    // has to deliver fields called like this.
    r.columns({{QStringLiteral("LDat"), QStringLiteral("Datum"), 20, report::Format::Date},
               {QStringLiteral("ArtNr"), QStringLiteral("ArtNr"), 25},
               {QStringLiteral("AtrNr"), QStringLiteral("AtrNr"), 22},
               {QStringLiteral("ArtText"), QStringLiteral("Bezeichnung"), 90},
               {QStringLiteral("Anzahl"), QStringLiteral("Anzahl"), 20, report::Format::Number},
               {QStringLiteral("Faktor"), QStringLiteral("Faktor"), 20, report::Format::Number}});
    // Anzahl alone is summed; Faktor is a number column too but gets no total.
    r.totals({QStringLiteral("Anzahl")});
    r.setRows(rows);
    return r;
}

} // namespace contacts
