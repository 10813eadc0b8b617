/*
 * Stores the two invoice texts of an order as numbered rows and turns its planned days into
 * calendar events. textZeilen cuts a memo into rows, Verarb_ZText replaces both texts through
 * ersetze, and Lies_AtrText reads them back by way of the string list shared in the data module.
 * termine builds the events in memory, and TerminOutlook writes them to a path such as the one
 * terminDatei gives. The texts hang on the order's running number, so the order must be saved
 * before them.
 */
#include "orders/vako_AtrTexte.h"

#include "core/AnzeigeText.h"
#include "orders/vako_AtrVw.h"

#include "core/Feldlaenge.h"
#include "core/Haltepunkt.h"
#include "core/DataModule.h"
#include "core/Record.h"
#include "core/TableDataset.h"
#include "core/a_VAKO_Kartei.h"
#include "db/Connection.h"
#include "db/Resolver.h"
#include "platform/DateText.h"

#include <QDir>
#include <QRegularExpression>

namespace orders {

const QString kTerminGespeichert = QStringLiteral("Ihr Termin wurde gespeichert!");
const QString kTexteFehler = QStringLiteral("FEHLER:\r\n\r\nDie Rechnungstexte des Auftrags %1 konnten nicht gespeichert werden.\r\n");

namespace {
const QString kTexteTabelle = QStringLiteral("VAKO064");

// Atr_Text hands its lines over in the shared GlStringListe. It is cleared before the call so that
// older lines are not taken for this text, and afterwards so that none are left for the next user
// of the list.
QStringList lies(core::TDataModule01& dm, qint64 lfdNr061, int textNr) {
    dm.GlStringListe.clear();
    if (!core::Atr_Text(dm, QString::number(lfdNr061), textNr)) return {};
    QStringList z = dm.GlStringListe;
    dm.GlStringListe.clear();
    return z;
}

// Delete and insert of one text; the caller holds the transaction. Returns the lines there were.
int ersetze(core::TDataModule01& dm, const Auftrag& a, int textNr, const QStringList& zeilen) {
    db::Connection& c = dm.db();
    const QString t = db::Resolver(c).table(kTexteTabelle);
    // Counted first because the caller gets the number back, and because no DELETE is sent when
    // there is nothing to remove.
    const int vorher = c.scalar(QStringLiteral("SELECT COUNT(*) FROM ") + t + QStringLiteral(" WHERE LfdNr_VAKO061=? AND TextNr=?"),
                                {a.lfdNr, textNr})
                           .toInt();
    if (vorher > 0) c.execute(QStringLiteral("DELETE FROM ") + t + QStringLiteral(" WHERE LfdNr_VAKO061=? AND TextNr=?"), {a.lfdNr, textNr});
    // LfdNr_Zeile starts at 0: three lines are stored as 0, 1 and 2, which keeps their order. No
    // lines means the text is just deleted.
    for (int i = 0; i < zeilen.size(); ++i) {
        core::Record r{{QStringLiteral("LfdNr_VAKO061"), a.lfdNr},  {QStringLiteral("LfdNr_VAKO001"), a.lfdnrAnag},
                       {QStringLiteral("TextNr"), textNr},          {QStringLiteral("LfdNr_Zeile"), i},
                       {QStringLiteral("Text"), zeilen.at(i)},      {QStringLiteral("TreeTitle"), core::ersteZeichen(a.atrNrS, 32)}};
        const core::WriteResult w = core::postRow(dm, kTexteTabelle, r, core::PostMode::Insert);
        // A row that was not saved leaves by exception, past the caller's commit, so the lines
        // deleted above are not lost.
        core::wirfWennNichtGespeichert(w);
    }
    // the stamp puts the active customer into every row; the lines belong to the order's client
    if (!zeilen.isEmpty())
        c.execute(QStringLiteral("UPDATE ") + t + QStringLiteral(" SET LfdNr_VAKO001=? WHERE LfdNr_VAKO061=? AND TextNr=?"),
                  {a.lfdnrAnag, a.lfdNr, textNr});
    return vorher;
}
} // namespace

// A number of 0 or less, as an unsaved order has, gives empty texts without a query.
AtrTexte Lies_AtrText(core::TDataModule01& dm, qint64 lfdNr061) {
    AtrTexte t;
    if (lfdNr061 <= 0) return t;
    t.text1 = lies(dm, lfdNr061, 1);
    t.text2 = lies(dm, lfdNr061, 2);
    t.vorhanden = !t.text1.isEmpty() || !t.text2.isEmpty();
    return t;
}

// A line of 250 characters becomes rows of 120, 120 and 10.
QStringList textZeilen(const QString& memo) {
    QStringList out;
    if (memo.isEmpty()) return out;
    // The pair \r\n has to stand first: otherwise its two characters would count as two breaks and
    // put an empty line after each line.
    static const QRegularExpression umbruch(QStringLiteral("\r\n|\r|\n"));
    for (const QString& zeile : memo.split(umbruch)) {
        // counted in characters as the column counts them: a pair of UTF-16 units stays on one line
        out << core::zeichenStuecke(zeile, kTextZeileMax);
    }
    return out;
}

TexteSpeichern Verarb_ZText(core::TDataModule01& dm, const Auftrag& a, const QString& text1, const QString& text2) {
    TexteSpeichern erg;
    if (a.lfdNr <= 0) {
        // Assigns the WriteResult part alone; the counts in vorher1 and vorher2 are left as they
        // are.
        static_cast<core::WriteResult&>(erg) = core::WriteResult::refused(kTexteFehler.arg(a.atrNrS));
        return erg;
    }
    try {
        db::Transaction tr(dm.db());
        // under the order's lock: texts saved at once on two workstations replace each other instead of
        // adding up, and none stay behind an order deleted meanwhile
        if (!auftragSperren(dm, a.lfdNr)) {
            static_cast<core::WriteResult&>(erg) = core::WriteResult::refused(auftragGeloescht(a.atrNrS));
            return erg;
        }
        // Both texts go through before the one commit, so a failure in the second also takes back
        // the first.
        erg.vorher1 = ersetze(dm, a, 1, textZeilen(text1));
        erg.vorher2 = ersetze(dm, a, 2, textZeilen(text2));
        core::halt("auftrag.texteGeschrieben");
        tr.commit();
    } catch (const db::DbError& e) {
        // vorher1 may be filled by now although the replacement was undone, so the counts mean
        // something only when the result is ok.
        const core::WriteResult f = core::WriteResult::failed(e);
        static_cast<core::WriteResult&>(erg) = f;
        erg.message = kTexteFehler.arg(a.atrNrS) + f.message;
        return erg;
    }
    erg.key = a.lfdNr;
    dm.GlModify = true;
    return erg;
}

QList<platform::CalendarEvent> termine(const Auftrag& a, const QString& art, const QString& inspektor) {
    QList<platform::CalendarEvent> out;
    if (!a.startDatum.isValid()) return out;
    // Both ends count: 10.03. to 12.03. is a distance of 2 and gives 3 days. A missing end, or one
    // on or before the start, gives 1.
    const qint64 tage = a.endDatumPlan.isValid() && a.startDatum < a.endDatumPlan ? a.startDatum.daysTo(a.endDatumPlan) + 1 : 1;
    const QString text = a.bezeichnung + QStringLiteral(",  ") + a.atrNrS + QStringLiteral("\r\n") + platform::dateText(a.startDatum) +
                         QStringLiteral(" bis ") + platform::dateText(a.endDatumPlan) + QStringLiteral("\r\n") + inspektor;
    for (qint64 i = 0; i < tage; ++i) {
        platform::CalendarEvent e;
        // Each day gets its own event from 08:00 to 18:00 rather than one that runs through the
        // nights.
        e.start = QDateTime(a.startDatum.addDays(i), QTime(8, 0));
        e.minutes = 600;
        e.summary = art;
        e.location = a.atrNrS + QStringLiteral(": ") + inspektor;
        e.description = text;
        out << e;
    }
    return out;
}

// Characters that could break a path become underscores: "2024-00012-7" stays as it is, "A/5 b"
// becomes "A_5_b". The same order gives the same path each time.
QString terminDatei(const Auftrag& a) {
    QString name = a.atrNrS;
    name.replace(QRegularExpression(QStringLiteral("[^0-9A-Za-z_-]")), QStringLiteral("_"));
    return QDir(QDir::tempPath()).filePath(QStringLiteral("Termin_") + (name.isEmpty() ? QStringLiteral("Auftrag") : name) +
                                           QStringLiteral(".ics"));
}

core::WriteResult TerminOutlook(const Auftrag& a, const QString& art, const QString& inspektor, const QString& pfad) {
    const QList<platform::CalendarEvent> t = termine(a, art, inspektor);
    // termine returns an empty list just when the start date is invalid, so the refusal can name
    // that field.
    if (t.isEmpty())
        return core::WriteResult::refused(QStringLiteral("HINWEIS:\r\n\r\nDer Auftrag hat keinen Start-Termin."), QStringLiteral("StartDatum"));
    QString fehler;
    if (!platform::writeICalendar(pfad, t, &fehler)) {
        return core::WriteResult::failed(QStringLiteral("FEHLER:\r\n\r\nDie Termin-Datei\r\n") + core::anzeigePfad(pfad) +
                                         QStringLiteral("\r\nkann nicht geschrieben werden.\r\n") + fehler);
    }
    return core::WriteResult::saved(a.lfdNr);
}

} // namespace orders
