/*
 * Builds the SQL for the list of meter readings, checks a typed reading and writes or marks its
 * row. The grid query and the read of the latest reading share one set of conditions, so a new
 * reading is compared with rows of the same filter. Input passes two gates: Plausi_Zaehler
 * refuses, asks or accepts, and Schreib_VAKO031 tests the hard rules again before it builds the
 * record, so a caller that skips the first still cannot store a reading without a meter number or
 * date. Deleting only sets LoeDat, which the conditions filter out.
 */
#include "playgrounds/SPP_Objekte_2_Zaehler.h"

#include "core/Verweise.h"
#include "core/Eingabe.h"
#include "core/DataModule.h"
#include "core/Record.h"
#include "core/TableDataset.h"
#include "db/Conditions.h"
#include "db/Connection.h"
#include "db/Resolver.h"
#include "platform/DateText.h"

#include <QDateTime>

namespace playgrounds {

const QString kZaehlerTabelle = QStringLiteral("VAKO031");

const QString kZaehlerLesefehler =
    QStringLiteral("Fehler <Obj_read_031 13139>:\r\n\r\nDie Abfrage nach Zählereintragungen ergab einen Fehler");
const QString kKeinZaehlerSatz = QStringLiteral("HINWEIS:\r\n\r\nSie haben keinen Zähler-Satz ausgewählt!");
const QString kZaehlerVerwerfenFrage =
    QStringLiteral("ACHTUNG:\r\n\r\nWollen Sie die eventuell am Zählerstand \r\ndurchgeführten Eingaben VERWERFEN?");
const QString kZaehlerEingabenOffen = QStringLiteral(
    "ACHTUNG:\r\n\r\nEs wurden Eingaben zu einem Zählerstand gemacht!\r\nSollen diese Eingaben GESPEICHERT werden?");
const QString kZaehlerLoeschFehler =
    QStringLiteral("FEHLER beim LÖSCHEN:\r\n\r\nBeim Löschen des Zählerstands ist ein Fehler aufgetreten.");
const QString kZaehlerTrotzdem = QStringLiteral("Wollen Sie die Eingabe TROTZDEM SPEICHERN?");
const QString kZaehlerKorrigieren = QStringLiteral("Bitte korrigieren Sie Ihre Eingaben!");

namespace {
constexpr int kStellen = 3;   // the column keeps three decimals
const QString kKeinStand = QStringLiteral("* Sie haben KEINEN ZÄHLERSTAND eingegeben!\r\n");
const QString kKleiner = QStringLiteral("* Der neue Zählerstand ist KLEINER als der alte!\r\n");
const QString kKeineNummer = QStringLiteral("Sie haben KEINE ZÄHLER-NUMMER eingegeben!\r\n");
const QString kAndereNummer = QStringLiteral("Die Zähler-Nummer stimmt nicht mit der LETZTEN Buchung überein!\r\n");
const QString kKeinTag = QStringLiteral("Sie haben KEINEN ABLESE-TAG eingegeben!\r\n");
const QString kFrueher = QStringLiteral("Das eingegebene DATUM liegt VOR dem Datum der letzten Ablesung!\r\n");
const QString kPlausiKopf = QStringLiteral("ACHTUNG ACHTUNG:\r\n\r\n");

QString keineZahl(const QString& text) {
    return QStringLiteral("* Der Zählerstand \"") + text.trimmed() + QStringLiteral("\" ist keine gültige Zahl!\r\n");
}

// The page fills its fields and the delete question from rows of this list, so a column dropped
// here goes missing there too.
const QString kZaehlerSpalten = QStringLiteral(
    "LfdNr,Gruppe,AbleseDat,Zaehlerart,Zaehler,ZaehlerNr,Bemerkung,LfdNr_VAKO010,ErstDat,AendDat,ErstKenn,AendKenn,ObjektArt");

// The test on LoeDat is what hides a deleted reading. A negative art and a blank number each drop
// their condition. The number is matched from its start: "12" lists meter 12 and also 123.
db::Conditions listenBedingung(db::Connection& c, int lfdNr010, const ZaehlerFilter& f) {
    db::Conditions w(c.dialect());
    w.equals(QStringLiteral("LfdNr_VAKO010"), lfdNr010).isNull(QStringLiteral("LoeDat"));
    if (f.art >= 0) w.equals(QStringLiteral("Zaehlerart"), f.art);
    if (!f.nummer.trimmed().isEmpty()) w.startsWith(QStringLiteral("ZaehlerNr"), f.nummer.trimmed());
    return w;
}

// Joins findings: the first stands alone, a later one follows a line "und".
void undZeile(QString& m, const QString& zeile) {
    if (!m.isEmpty()) m += QStringLiteral("und\r\n");
    m += zeile;
}
} // namespace

// The position is the stored Zaehlerart and the id of the page's radio button. A kind added here
// also needs the upper bound 2 in Schreib_VAKO031 raised, or its readings are refused.
const QStringList& zaehlerArten() {
    static const QStringList arten{QStringLiteral("Wasser"), QStringLiteral("Strom"), QStringLiteral("Gas")};
    return arten;
}

QString zaehlerText(const platform::Decimal& stand) { return stand.toGerman(kStellen); }

core::GridColumn zaehlerStandSpalte(const QString& titel, int breite) {
    core::GridColumn c{QStringLiteral("Zaehler"), titel, breite, core::GridFormat::Number};
    c.decimals = kStellen;
    return c;
}

platform::Decimal zaehlerStand(const db::Row& r) { return platform::Decimal::fromDb(r.value(QStringLiteral("Zaehler")), kStellen); }

QString zaehlerLoeschFrage(const db::Row& zeile) {
    return QStringLiteral("ACHTUNG:\r\n\r\nWollen Sie den Zählerstand \r\n-> ") + zaehlerArten().value(zeile.toInt(QStringLiteral("Zaehlerart"))) +
           QStringLiteral(" ") + zeile.str(QStringLiteral("ZaehlerNr")) + QStringLiteral(": ") +
           zaehlerText(zaehlerStand(zeile)) + QStringLiteral(" vom ") + platform::dateText(zeile.date(QStringLiteral("AbleseDat"))) +
           QStringLiteral("\r\n\r\nwirklich LÖSCHEN?");
}

core::GridQuery zaehlerAbfrage(core::TDataModule01& dm, int lfdNr010, const ZaehlerFilter& f) {
    db::Connection& c = dm.db();
    const db::Conditions w = listenBedingung(c, lfdNr010, f);
    // Text and binds come from the same w, so placeholders and values stay in step. LfdNr after
    // AbleseDat settles the order of two readings of one day, and with it which one counts as the
    // latest.
    return {QStringLiteral("SELECT ") + kZaehlerSpalten + QStringLiteral(" FROM ") + db::Resolver(c).table(kZaehlerTabelle) + w.where(),
            w.binds(), QStringLiteral("AbleseDat"), QStringLiteral("LfdNr"), QStringLiteral("LfdNr")};
}

LetzteAblesung letzteAblesung(const db::Row& r) {
    LetzteAblesung l;
    l.nummer = r.str(QStringLiteral("ZaehlerNr"));
    l.datum = r.date(QStringLiteral("AbleseDat"));
    l.stand = zaehlerStand(r);
    // A value from 0 up makes leer() false; the default -1 stays when no row was read.
    l.art = r.toInt(QStringLiteral("Zaehlerart"));
    return l;
}

LetzteAblesung letzteAblesung(core::TDataModule01& dm, int lfdNr010, const ZaehlerFilter& f) {
    db::Connection& c = dm.db();
    const core::GridQuery q = zaehlerAbfrage(dm, lfdNr010, f);
    // Reverses the grid's own order and takes one row, which is the row that ends the list,
    // without loading the rest.
    const std::optional<db::Row> r =
        c.first(q.sql + QStringLiteral(" ORDER BY ") + core::reversedOrder(core::gridOrder(q)) + QStringLiteral(" LIMIT 1"), q.binds);
    return r ? letzteAblesung(*r) : LetzteAblesung{};
}

std::optional<platform::Decimal> zaehlerWert(const QString& text) {
    const std::optional<platform::Decimal> d = platform::Decimal::parseGerman(text.trimmed());
    if (!d) return std::nullopt;
    return *d;   // never rounded: more decimals than the column keeps are refused, not cut
}

// Collects findings in m and two verdicts: trotzdem (the user may insist) and fehlt (he may not).
// Example: the last reading is 120 on 1 March. A new 110 dated 1 February is smaller and earlier,
// so it becomes a question; a new 130 dated 1 February is only earlier, trotzdem stays false and
// it is refused.
ZaehlerPruefung Plausi_Zaehler(const ZaehlerEingabe& e, core::Modus modus, const LetzteAblesung& letzte) {
    QString m;
    bool trotzdem = false, kleiner = false, fehlt = false;
    const QString stand = e.stand.trimmed();
    if (stand.isEmpty()) {
        m = kKeinStand;
        fehlt = true;
    } else {
        const std::optional<platform::Decimal> wert = zaehlerWert(stand);
        if (!wert) {   // no number is never saved, whatever the user answers
            m = keineZahl(stand);
            fehlt = true;
        } else if (const QString f = core::nachkommaFehler(QStringLiteral("Zählerstand"), *wert, kStellen); !f.isEmpty()) {
            m = f;
            fehlt = true;
        } else if (modus == core::Modus::Neu && *wert < letzte.stand) {
            // Only a new reading is compared, since a changed one may itself be the latest. An
            // equal reading passes.
            m = kKleiner;
            trotzdem = kleiner = true;
        }
    }
    if (e.nummer.trimmed().isEmpty()) {
        m = kKeineNummer;
        fehlt = true;
    } else if (!letzte.nummer.trimmed().isEmpty() && e.nummer.trimmed() != letzte.nummer.trimmed()) {
        // A first reading has no earlier number to differ from, so this point needs one in letzte.
        // Both sides are compared trimmed.
        undZeile(m, kAndereNummer);
        trotzdem = true;
    }
    if (!e.datum.isValid()) {
        m = kKeinTag;
        fehlt = true;
    } else if (letzte.datum.isValid() && e.datum < letzte.datum) {
        undZeile(m, kFrueher);
        if (kleiner) trotzdem = true;
    }
    // A missing or unreadable entry outweighs the points the user could confirm: a smaller reading
    // without a meter number is refused, not asked.
    if (fehlt) trotzdem = false;
    if (trotzdem) return {ZaehlerPruefung::Ergebnis::Frage, kPlausiKopf + m + QStringLiteral("\r\n\r\n") + kZaehlerTrotzdem};
    if (!m.isEmpty()) return {ZaehlerPruefung::Ergebnis::Fehler, kPlausiKopf + m + QStringLiteral("\r\n\r\n") + kZaehlerKorrigieren};
    return {};
}

core::WriteResult Schreib_VAKO031(core::TDataModule01& dm, const ObjektBezug& bezug, core::Modus modus, int lfdNr,
                                  const ZaehlerEingabe& e) {
    const bool neu = modus == core::Modus::Neu;
    // Needs a record in the program's own database and mode Neu or Aendern, the latter with a row
    // number. The refusal carries no text, and the page then shows no box.
    if (bezug.externeDb || bezug.leer() || (!neu && (modus != core::Modus::Aendern || lfdNr <= 0)))
        return core::WriteResult::refused({});
    const std::optional<platform::Decimal> wert = zaehlerWert(e.stand);
    // wert is dereferenced below, so this test has to come first. The refusal names the column,
    // from which the page picks the field to focus.
    if (!wert)
        return core::WriteResult::refused(kPlausiKopf + (e.stand.trimmed().isEmpty() ? kKeinStand : keineZahl(e.stand)),
                                          QStringLiteral("Zaehler"));
    if (e.nummer.trimmed().isEmpty()) return core::WriteResult::refused(kPlausiKopf + kKeineNummer, QStringLiteral("ZaehlerNr"));
    if (!e.datum.isValid()) return core::WriteResult::refused(kPlausiKopf + kKeinTag, QStringLiteral("AbleseDat"));
    // Plausi_Zaehler does not look at the sign: a change to -5 passes there and is stopped here.
    if (wert->sign() < 0) return core::WriteResult::refused(core::eingabeFehler(core::negativFehler(QStringLiteral("Zählerstand"))), QStringLiteral("Zaehler"));
    if (const QString f = core::nachkommaFehler(QStringLiteral("Zählerstand"), *wert, kStellen); !f.isEmpty())
        return core::WriteResult::refused(core::eingabeFehler(f), QStringLiteral("Zaehler"));
    if (e.art < 0 || e.art > 2) return core::WriteResult::refused(core::eingabeFehler(QStringLiteral("Die Zählerart ist unbekannt.")), QStringLiteral("Zaehlerart"));
    if (const QString f = core::datumFehler(QStringLiteral("Ablesedatum"), e.datum); !f.isEmpty())
        return core::WriteResult::refused(core::eingabeFehler(f), QStringLiteral("AbleseDat"));

    // Gruppe takes bezug.platz, or the record's own number when platz is not above 0. The
    // comparison for Zaehlerart goes through toInt(), which turns a null into 0, so a null kind
    // and art 0 count as equal.
    core::Record rec{{QStringLiteral("LfdNr_VAKO010"), bezug.lfdNr},
                     {QStringLiteral("Gruppe"), bezug.platz > 0 ? bezug.platz : bezug.lfdNr},
                     {QStringLiteral("ZaehlerNr"), e.nummer},
                     {QStringLiteral("ObjektArt"), bezug.objektArt},
                     // no kind stored shows as the first
                     {QStringLiteral("Zaehlerart"), core::wieGelesen(e.gelesen, QStringLiteral("Zaehlerart"), e.art,
                                                                     [&](const QVariant& alt) { return alt.toInt() == e.art; })},
                     {QStringLiteral("AbleseDat"), e.datum},
                     {QStringLiteral("Zaehler"), wert->toVariant()},
                     {QStringLiteral("Bemerkung"), e.bemerkung}};
    if (!neu) rec.set(QStringLiteral("LfdNr"), lfdNr);
    // numbered and stamped (created or changed, by whom) by the table's declared behaviour
    // the playground as the object has it now, not as the page read it
    return core::postMitKopien(dm, kZaehlerTabelle, rec, neu, e.gelesen);
}

core::WriteResult loescheZaehlerstand(core::TDataModule01& dm, const ObjektBezug& bezug, int lfdNr) {
    if (lfdNr <= 0) return core::WriteResult::refused(kKeinZaehlerSatz);
    if (bezug.externeDb) return core::WriteResult::refused({});
    // the table keeps no deleting user: the change stamp names who deleted it
    core::Record rec{{QStringLiteral("LfdNr"), lfdNr}, {QStringLiteral("LoeDat"), QDateTime::currentDateTime()}};
    // An edit of the marking alone; the reading's other columns are not in the record.
    core::WriteResult r = core::postRow(dm, kZaehlerTabelle, rec, core::PostMode::Edit);
    if (r.isFailed()) r.message = kZaehlerLoeschFehler;   // the database's text is in the log
    return r;
}

} // namespace playgrounds
