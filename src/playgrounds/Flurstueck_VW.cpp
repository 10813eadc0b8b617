/*
 * Reads and writes the Flurstück numbers in VAKO032, where Gruppe holds the LfdNr of the place a
 * number belongs to; places are the object rows with ObjektArt 1. platzAbfrage and flurAbfrage
 * describe the two lists, and neu, aendern and loeschen change rows. Neither neu nor aendern looks
 * for duplicates, so the caller has to run SQL_VAKO032_ok before saving and put its question to
 * the user. Rows with a LoeDat count as deleted and are left out of the list and the duplicate
 * search.
 */
#include "playgrounds/Flurstueck_VW.h"

#include "core/FeldWert.h"
#include "core/KundenDaten.h"
#include "core/DataModule.h"
#include "core/Record.h"
#include "core/RunningNumbers.h"
#include "core/TableDataset.h"
#include "core/a_ZFkt_SPP_sql.h"
#include "db/Conditions.h"

namespace playgrounds {

namespace {
const QString kTabelle = QStringLiteral("VAKO032");
} // namespace

const QString kFlurLesefehler = QStringLiteral("Fehler: <F032_121>\r\n\r\nFehler bei Lesen Flurstück-Nummern.");
const QString kPlatzLesefehler = QStringLiteral("Fehler: <O010_100>\r\n\r\nFehler bei Lesen Plätze.");
const QString kFlurDoppelLesefehler = QStringLiteral("Fehler: <F032_315>\r\n\r\nFehler bei Lesen Flurstück-Nummer.");
const QString kFlurPlatzLesefehler = QStringLiteral("Fehler: <F010_326>\r\n\r\nFehler bei Lesen Platz zu Flurstück-Nummer.");
const QString kFlurSchreibfehler = QStringLiteral("Fehler bei Schreiben Flurstük-Nummer <I0032_331>!!");
const QString kFlurLoeschfehler = QStringLiteral("Fehler bei Löschen Flurstük-Nummer <I0032_331>!!");
const QString kFlurLoeschFrage = QStringLiteral("Frage:\r\n\r\nWollen Sie die aktuellen Flurstück-Nummer endgültig LÖSCHEN?");
const QString kFlurAbbruchFrage = QStringLiteral("Frage:\r\n\r\nWollen Sie die aktuelle Bearbeitung abbrechen?");
const QString kFlurOhnePlatz = QStringLiteral("Hinweis:\r\n\r\nBitte wählen Sie zuerst einen Platz aus.");

// A positive u_pnr wins, otherwise u_onr is taken: (5, 17) gives 5 and (0, 17) gives 17.
int flurPlatzDesSatzes(int u_pnr, int u_onr) { return u_pnr > 0 ? u_pnr : u_onr; }

// In state 'E' only a real change counts: "12/3 " against a stored "12/3" offers nothing, as both
// are trimmed. In state 'I' text that is not blank is enough; other states never offer saving.
bool flurSpeichernAnbieten(QChar vstat032, const QString& text, const QString& gespeichert) {
    const QString t = text.trimmed();
    if (t.isEmpty()) return false;
    if (vstat032 == QLatin1Char('E')) return t != gespeichert.trimmed();
    return vstat032 == QLatin1Char('I');
}

QString flurDoppelFrage(const QString& text, const QString& platz, const QString& objektIdNr) {
    return QStringLiteral("ACHTUNG!\r\n\r\nDie eingetragene Flurstück-Nummer >") + text +
           QStringLiteral("<\r\nist bereits für den Platz: \r\n>>> ") + platz + QStringLiteral("\r\n(Objekt-Id: ") + objektIdNr +
           QStringLiteral(") eingetragen!!\r\n\r\nSoll die Flurnummer trotzdem gespeichert werden?");
}

FlurstueckVW::FlurstueckVW(core::TDataModule01& dm) : dm_(dm) {}

core::GridQuery FlurstueckVW::platzAbfrage(const QString& name, const QString& idNr) const {
    db::Conditions w(dm_.db().dialect());
    w.equals(QStringLiteral("ObjektArt"), 1);
    // The client restriction applies only with GlMandSys set, a known client number and no
    // database of the customer's own.
    if (dm_.GlMandSys > 0 && !core::eigeneKundenDatenbank(dm_) && dm_.GlLfdNr001 > 0) w.equals(QStringLiteral("LfdNr_VAKO001"), dm_.GlLfdNr001);
    if (!name.trimmed().isEmpty()) w.contains(QStringLiteral("TreeTitle"), name.trimmed());
    if (!idNr.trimmed().isEmpty()) w.contains(QStringLiteral("ObjektIdNr"), idNr.trimmed());
    // w.where() and w.binds() come from the same object, so placeholders and values stay in step.
    // COALESCE turns a missing title into an empty text.
    return {QStringLiteral("SELECT LfdNr, TreeTitle, ObjektIdNr FROM ") + core::spp::objectTable(dm_) + w.where(), w.binds(),
            dm_.db().dialect().upper(QStringLiteral("COALESCE(TreeTitle, '')")), QStringLiteral("LfdNr"), QStringLiteral("LfdNr")};
}

std::optional<db::Row> FlurstueckVW::platz(int lfdNr) const {
    return dm_.db().first(QStringLiteral("SELECT LfdNr, TreeTitle, ObjektIdNr FROM ") + core::spp::objectTable(dm_) +
                              QStringLiteral(" WHERE LfdNr=? AND ObjektArt=?"),
                          {lfdNr, 1});
}

core::GridQuery FlurstueckVW::flurAbfrage(int platz) const {
    return {QStringLiteral("SELECT LfdNr, Gruppe, ErstDat, AendDat, LoeDat, FlurNr FROM ") + core::spp::table(dm_, kTabelle) +
                QStringLiteral(" WHERE Gruppe=? AND LoeDat IS NULL"),
            {platz}, QStringLiteral("FlurNr"), QStringLiteral("LfdNr"), QStringLiteral("LfdNr")};
}

FlurDoppel FlurstueckVW::SQL_VAKO032_ok(const QString& text, qint64 ohne) const {
    FlurDoppel d;
    db::Connection& c = dm_.db();
    std::optional<db::Row> doppelt;
    try {
        db::Conditions w(c.dialect());
        // Both sides are trimmed and compared without regard to case, so a stored " 12/3a" matches
        // "12/3A". Gruppe is not restricted: the same number at the same place is a hit as well.
        w.equalsCI(QStringLiteral("TRIM(FlurNr)"), text.trimmed()).isNull(QStringLiteral("LoeDat"));
        // `ohne` is the row being edited, which would otherwise find itself; 0 leaves the search
        // open for a new number.
        if (ohne > 0) w.compare(QStringLiteral("LfdNr"), QStringLiteral("<>"), ohne);
        // With several hits the lowest LfdNr decides: for rows 4 and 9 the question names the
        // place of row 4.
        doppelt = c.first(QStringLiteral("SELECT LfdNr, Gruppe FROM ") + core::spp::table(dm_, kTabelle) + w.where() +
                              QStringLiteral(" ORDER BY LfdNr LIMIT 1"),
                          w.binds());
    } catch (const db::DbError&) {
        d.fehler = kFlurDoppelLesefehler;
        return d;
    }
    // No hit: both `frage` and `fehler` are left unset, and the caller may save without asking.
    if (!doppelt) return d;
    // A second try block, so a failure reading the place gets its own message, different from one
    // reading the numbers.
    try {
        const auto p = c.first(QStringLiteral("SELECT LfdNr, TreeTitle, ObjektIdNr FROM ") + core::spp::objectTable(dm_) +
                                   QStringLiteral(" WHERE LfdNr=?"),
                               {doppelt->toInt(QStringLiteral("Gruppe"))});
        if (p) d.frage = flurDoppelFrage(text, p->str(QStringLiteral("TreeTitle")), p->str(QStringLiteral("ObjektIdNr")));
    } catch (const db::DbError&) {
        d.fehler = kFlurPlatzLesefehler;
    }
    return d;
}

int FlurstueckVW::naechsteNr() const { return core::GetMaxRecNr(dm_, kTabelle); }

core::WriteResult FlurstueckVW::neu(int platz, const QString& text, const QDateTime& jetzt) {
    if (platz <= 0) return core::WriteResult::refused(kFlurOhnePlatz);
    // Refused without a message but with the field's name, so the caller can tell which entry is
    // missing.
    if (text.trimmed().isEmpty()) return core::WriteResult::refused({}, QStringLiteral("FlurNr"));
    // Holds no LfdNr, unlike the record in aendern, which has to name an existing row.
    core::Record rec{{QStringLiteral("Gruppe"), platz},
                     {QStringLiteral("Mandant"), core::mandantNr(dm_)},
                     {QStringLiteral("ErstDat"), jetzt},
                     {QStringLiteral("ErstKenn"), dm_.GlNKz},
                     {QStringLiteral("FlurNr"), text.trimmed()}};
    const core::WriteResult r = core::postRow(dm_, kTabelle, rec, core::PostMode::Insert);
    // Only a failure gets the message of this table; other results of postRow go back unchanged.
    return r.isFailed() ? core::WriteResult::failed(kFlurSchreibfehler) : r;
}

// Fetches the whole row as it stands before editing, together with a text naming it for messages.
// A row that is gone gives an empty GelesenerSatz. The result is meant to be handed to aendern
// later.
core::GelesenerSatz FlurstueckVW::gelesen(qint64 lfdNr) const {
    const auto z = dm_.db().first(QStringLiteral("SELECT * FROM ") + core::spp::table(dm_, kTabelle) + QStringLiteral(" WHERE LfdNr=?"), {lfdNr});
    return z ? core::GelesenerSatz{core::Record::fromRow(*z), QStringLiteral("Die Flurstücks-Nummer ") + z->str(QStringLiteral("FlurNr")).trimmed()}
             : core::GelesenerSatz{};
}

core::WriteResult FlurstueckVW::aendern(qint64 lfdNr, const QString& text, const QDateTime& jetzt, const core::GelesenerSatz& gelesen) {
    if (text.trimmed().isEmpty()) return core::WriteResult::refused({}, QStringLiteral("FlurNr"));
    core::Record rec{{QStringLiteral("LfdNr"), lfdNr},
                     {QStringLiteral("AendDat"), jetzt},
                     {QStringLiteral("AendKenn"), dm_.GlNKz},
                     {QStringLiteral("FlurNr"), core::getipptInForm(gelesen, QStringLiteral("FlurNr"), text, core::ohneRand)}};
    // A copy, because `gelesen` is const here; whatever postEdit does to it stays out of the
    // caller's record.
    core::GelesenerSatz satz = gelesen;
    const core::WriteResult r = core::postEdit(dm_, kTabelle, rec, satz);
    return r.isFailed() ? core::WriteResult::failed(kFlurSchreibfehler) : r;
}

core::WriteResult FlurstueckVW::loeschen(qint64 lfdNr, const QDateTime& jetzt) {
    try {
        // Exactly one row must be hit. A count of 0, for example for an unknown LfdNr, and a
        // DbError both run on to the same failure message below.
        if (core::softDelete(dm_, kTabelle, int(lfdNr), jetzt) == 1) return core::WriteResult::saved(lfdNr);
    } catch (const db::DbError&) {
    }
    return core::WriteResult::failed(kFlurLoeschfehler);
}

} // namespace playgrounds
