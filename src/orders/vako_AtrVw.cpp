/*
 * Reads, checks, saves, deletes and lists inspection orders in VAKO061 and works out their texts
 * and hours. An order travels as one Auftrag: lesen fills it along with the read copy gelesen,
 * BS_Plausi checks and partly completes it, and speichern turns it into a record through datensatz
 * and writes it. loeschen locks the order, checks it and settles the rows that refer to it before
 * the row goes. On the list side, liste builds the query from a filter, ZeilenStile colours the
 * rows and aktiveZeile picks the one to stand on. GlMandSys in the data module decides which
 * column holds the client when reading, saving and listing.
 */
#include "orders/vako_AtrVw.h"
#include "core/Sperrfolge.h"

#include "core/AuftragsArten.h"
#include "core/Feldlaenge.h"

#include "core/AnzeigeText.h"
#include "core/Eingabe.h"
#include "core/FeldWert.h"
#include "core/Feldlaenge.h"
#include "core/Lesefehler.h"
#include "core/DataModule.h"
#include "core/Haltepunkt.h"
#include "core/Record.h"
#include "core/Series.h"
#include "core/TableDataset.h"
#include "core/Verweise.h"
#include "core/a_VAKO_Kartei.h"
#include "core/a_VAKO_Lookups.h"
#include "db/Conditions.h"
#include "db/Connection.h"
#include "db/Resolver.h"
#include "platform/DateText.h"

#include <tuple>

namespace orders {

using platform::Decimal;

const QString kKeinAuftraggeber = QStringLiteral(">> Es ist kein Autraggeber angegeben!\r\n");
const QString kStatusBemerkung = QStringLiteral(">> Bei Status 7/8 muss eine Bemerkung angegeben werden.\r\n");
// loeschenPruefen fills %1 with the order's title and %2 with the number of places.
const QString kInhaltVorhanden = QStringLiteral(
    "ACHTUNG ACHTUNG\r\n\r\nDem zum Löschen selektierte Auftrag: %1\r\nsind bereits %2 Plätze zugeordnet!\r\n"
    "Dieser Auftrag darf deshalb NICHT GELÖSCHT werden!\r\n\r\nBitte entfernen Sie vorher die zugeordneten Plätze");
const QString kWiederholungKeineZahl =
    QStringLiteral("Eingabefehler:\r\n\r\nbei der Wiederholungsrate sind nur nummerische Angaben zulässig!");

const QString kListeOhneJahr =
    QStringLiteral("Hinweis:\r\n\r\nFür die Anforderung der Liste muss mindestens das Jahr angegeben werden!");
const QString kListeLeer = QStringLiteral("Verarbeitungs-Hinweis:\r\n\r\nFür Anforderung wurden keine Auftraäge gefunden!");

namespace {
const QString kTabelle = QStringLiteral("VAKO061");
const QString kWeitereDaten = QStringLiteral(
    "ACHTUNG ACHTUNG\r\n\r\nZum Auftragssatz sind weitere Datensätze gespeichert!\r\n\r\nDieser Auftragssatz darf deshalb NICHT GELÖSCHT werden!");

// An empty text gives the null character, so the switches on it fall to their default instead of
// reading past the end.
QChar erstes(const QString& s) { return s.isEmpty() ? QChar() : s.at(0); }

// "12" gives 12; an empty text and one that is no number both give a null of integer type. Wrong
// input is not reported here, so it must be checked before, as speichern does for AtrWHAnz and
// AtrArtKz.
QVariant zahlOderNull(const QString& text) {
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    return ok ? QVariant(n) : QVariant(QMetaType(QMetaType::Int));
}

// Empty text: null; else the number (the caller checked it).
QVariant dezimal(const QString& text) {
    if (text.trimmed().isEmpty()) return QVariant(QMetaType(QMetaType::QString));
    return Decimal::parseGerman(text)->rounded(2).toVariant();
}

// NULL shows as an empty field and a stored zero as a number, so "not entered" and "zero hours"
// stay apart.
QString stundenText(const QVariant& v) { return v.isNull() ? QString() : Decimal::fromDb(v, 2).toGerman(2); }

// A German hour text that is no number gives this message.
QString stundenFehler(const QString& feld, const QString& text) {
    QString warum;
    if (text.trimmed().isEmpty()) return {};
    // Zero passes, and a negative number gets its own text. For a text that cannot be read, the
    // parser leaves the reason in warum for the message below.
    if (const auto zahl = Decimal::parseGerman(text, &warum)) return zahl->sign() < 0 ? core::eingabeFehler(core::negativFehler(feld)) : QString();
    return QStringLiteral("Eingabefehler:\r\n\r\n") + feld + QStringLiteral(": >") + text + QStringLiteral("<\r\n") + warum;
}

// The order a descending or ascending sort gives on every engine: empty values first when ascending.
QString richtung(const db::Connection& c, const QString& feld, bool absteigend) {
    // PostgreSQL treats NULL as larger than the other values unless told otherwise, so the place
    // of the empty values has to be spelled out there in both directions.
    const bool pg = c.engine() == db::Engine::PostgreSQL;
    if (absteigend) return feld + (pg ? QStringLiteral(" DESC NULLS LAST") : QStringLiteral(" DESC"));
    return feld + (pg ? QStringLiteral(" NULLS FIRST") : QString());
}

// The column naming an order's client: a single firm keeps it in ANAG_LfdNr (LfdNr_VAKO001 stays 0 there).
QString kundenSpalte(bool mandantenSystem) {
    return mandantenSystem ? QStringLiteral("LfdNr_VAKO001") : QStringLiteral("ANAG_LfdNr");
}

// Builds the columns that insert and edit have in common. Year, number, title, origin and the key
// LfdNr are missing on purpose: speichern adds them according to whether the order is new.
core::Record datensatz(const Auftrag& a, bool mandantenSystem, const Stunden& h) {
    core::Record r;
    r.set(QStringLiteral("LfdNr_VAKO001"), mandantenSystem ? a.lfdnrAnag : 0);
    // a stand-in for no day shows as an empty field: left so, it stays
    const auto tag = [&](const char* feld, const QDate& d) {
        r.set(QLatin1String(feld), core::tagWieGelesen(a.gelesen, QLatin1String(feld), d, false));
    };
    tag("AtrDatum", a.atrDatum);
    tag("StartDatum", a.startDatum);
    // Without a valid planned end the record gets a week from the start: 01.03. gives 08.03.
    tag("EndDatumPlan", a.endDatumPlan.isValid() ? a.endDatumPlan : a.startDatum.addDays(7));
    tag("EndDatumTats", a.endDatumTats);
    r.set(QStringLiteral("NSort"), core::hakenWieGelesen(a.gelesen, QStringLiteral("NSort"), a.eigeneSeite));
    r.set(QStringLiteral("AtrDauerKz"), core::hakenWieGelesen(a.gelesen, QStringLiteral("AtrDauerKz"), a.dauer));
    // Cut to the length that statusGespeichert allows.
    r.set(QStringLiteral("Status"), statusGespeichert(a.status));
    r.set(QStringLiteral("AtrArt"), a.atrArt);
    r.set(QStringLiteral("AtrKat"), a.atrKat);
    // the kind number follows the kind, also when an order changes its kind
    r.set(QStringLiteral("AtrArtKz"), a.atrArtKz.trimmed().isEmpty() ? QVariant(a.i_AtrArtKz) : zahlOderNull(a.atrArtKz));
    r.set(QStringLiteral("AtrWHAnz"), zahlOderNull(a.whAnz));
    // a code typed is stored in its one form; one left so stays as read
    const auto code = [&](const char* feld, const QString& getippt, const std::function<QString(const QString&)>& norm) {
        return core::getipptInForm(a.gelesen, QLatin1String(feld), getippt, norm);
    };
    // Only the first letter counts, in upper case: " wochen" is stored as "W".
    r.set(QStringLiteral("AtrWHEinh"), code("AtrWHEinh", a.whEinh, [](const QString& s) { return s.trimmed().left(1).toUpper(); }));
    r.set(QStringLiteral("AtrBezeichnung"), a.bezeichnung);
    r.set(QStringLiteral("AtrBemerkung"), a.bemerkung);
    r.set(QStringLiteral("BruttoStd"), dezimal(a.bruttoStd));
    r.set(QStringLiteral("StdFaktor"), dezimal(a.stdFaktor));
    // Net hours worked out from gross hours and factor win over the typed ones. The typed text is
    // stored only when one of the two is empty and nettoStunden therefore gave no text.
    r.set(QStringLiteral("NettoStd"), h.nettoText.isEmpty() ? dezimal(a.nettoStd) : h.netto.toVariant());
    // Without an executor the staff link is left out of the record altogether, while Ausf_LfdNr is
    // set to null.
    if (!a.ausfuehrender.trimmed().isEmpty()) r.set(QStringLiteral("LfdNr_VAKO005"), zahlOderNull(a.ausfuehrender));
    r.set(QStringLiteral("Ausf_LfdNr"), zahlOderNull(a.ausfuehrender));
    r.set(QStringLiteral("Ausf_Name1"), a.ausfName);
    r.set(QStringLiteral("Ausf_Name2"), a.anagName2);
    // A number typed in dlNr goes before the client of the order; an empty one falls back to
    // lfdnrAnag.
    r.set(QStringLiteral("ANAG_LfdNr"), a.dlNr.trimmed().isEmpty() ? QVariant(a.lfdnrAnag) : zahlOderNull(a.dlNr));
    r.set(QStringLiteral("ANAG_Name1"), a.anagName1);
    r.set(QStringLiteral("ANAG_Name2"), a.anagName2);
    r.set(QStringLiteral("DLDBNr"), code("DLDBNr", a.dlDbNr, core::ohneRand));
    // An order number of the customer means nothing without the database it comes from, so a blank
    // ExtDBNr empties both link columns.
    const bool extern_ = !a.extDbNr.trimmed().isEmpty();
    r.set(QStringLiteral("ExtDBNr"), extern_ ? code("ExtDBNr", a.extDbNr, core::ohneRand) : QString());
    r.set(QStringLiteral("ExtAtrNrS"), extern_ ? code("ExtAtrNrS", a.extAtrNrS, core::ohneRand) : QString());
    return r;
}
} // namespace

// ---- status ------------------------------------------------------------------------------------

const QStringList& statusEintraege() {
    // The first character is the code that checks, filters and colours go by; the rest is for the
    // reader. There is no entry for 4 or 5.
    static const QStringList e{QStringLiteral("0  Inaktiv"), QStringLiteral("1  Aktiv "),    QStringLiteral("2  Beendet"),
                               QStringLiteral("3  Gedruckt"), QStringLiteral("6  SPERRE"),   QStringLiteral("7  STORNIERT"),
                               QStringLiteral("8  DAUER")};
    return e;
}

// Turns an entry of the selection into the text for the order. "1  Aktiv " becomes "1 Aktiv"; "8
// DAUER" has no case of its own and passes through unchanged. The leading digit must survive,
// since the other methods look at that.
QString statusText(const QString& eintrag) {
    switch (erstes(eintrag).unicode()) {
    case '0': return QStringLiteral("0 Inaktiv");
    case '1': return QStringLiteral("1 Aktiv");
    case '2': return QStringLiteral("2 Beendet²");
    case '3': return QStringLiteral("3 Bericht");
    case '6': return QStringLiteral("6 SPERRE");
    case '7': return QStringLiteral("7 STORNIERT");
    default: return eintrag;
    }
}

// Ten characters are kept: "7 STORNIERT" has eleven and is stored as "7 STORNIER". Comparing a
// stored status with the full text would therefore fail; compare the first character.
QString statusGespeichert(const QString& text) { return core::ersteZeichen(text, 10); }

// An empty result means there is nothing to point out, as for status 0 and 8 and for an order
// without a status.
QString statusHinweis(const QString& status, const QString& atrNrS, const QString& bezeichnung) {
    QString wort;
    switch (erstes(status).unicode()) {
    case '1': wort = QStringLiteral("AKTIV"); break;
    case '2': wort = QStringLiteral("BEENDET"); break;
    case '3': wort = QStringLiteral("BERICHT GEDRUCKT"); break;
    case '6': wort = QStringLiteral("GESPERRT"); break;
    case '7': wort = QStringLiteral("STORNIERT"); break;
    default: return {};
    }
    return QStringLiteral("ACHTUNG \r\n\r\nBitte beachten Sie, dass der angewählte Auftrag \r\n\r\n") + atrNrS +
           QStringLiteral("   \"") + bezeichnung + QStringLiteral("\"\r\n\r\n   den Status   >>> ") + wort +
           QStringLiteral(" <<<   besitzt!");
}

// ---- numbers -----------------------------------------------------------------------------------

QString atrNrText(int jahr, qint64 nr, bool mandantenSystem, int lfdnrKunde) {
    // Year 2024, number 12 and customer 7 give "2024-00012-7" with tenants and "2024-00012" for a
    // single firm. Five digits are a minimum: 123456 is not cut. The zeros make numbers of one
    // year sort as text in their numeric order.
    QString s = QString::number(jahr) + QLatin1Char('-') + QString::number(nr).rightJustified(5, QLatin1Char('0'));
    if (mandantenSystem) s += QLatin1Char('-') + QString::number(lfdnrKunde);
    return s;
}

// ---- the record --------------------------------------------------------------------------------

bool lesen(core::TDataModule01& dm, qint64 lfdNr, Auftrag& a) {
    db::Connection& c = dm.db();
    const auto row = c.first(QStringLiteral("SELECT * FROM ") + db::Resolver(c).table(kTabelle) + QStringLiteral(" WHERE LfdNr=?"), {lfdNr});
    // The order passed in is untouched when the row is missing, so the caller still has its former
    // content.
    if (!row) return false;
    const db::Row& r = *row;
    // Resets the fields that are not read below, such as wieBeimLesen; otherwise the marks of the
    // order shown before would apply to this one.
    a = Auftrag{};
    a.lfdNr = r.toLongLong(QStringLiteral("LfdNr"));
    a.atrNrS = r.str(QStringLiteral("AtrNrS"));
    a.atrJahr = r.toInt(QStringLiteral("AtrJahr"));
    a.atrNr = r.toLongLong(QStringLiteral("AtrNr"));
    a.atrDatum = r.date(QStringLiteral("AtrDatum"));
    a.startDatum = r.date(QStringLiteral("StartDatum"));
    a.endDatumPlan = r.date(QStringLiteral("EndDatumPlan"));
    a.endDatumTats = r.date(QStringLiteral("EndDatumTats"));
    a.status = r.str(QStringLiteral("Status"));
    a.atrArt = r.str(QStringLiteral("AtrArt"));
    a.atrKat = r.str(QStringLiteral("AtrKat"));
    // NULL has to become an empty text here, because BS_Plausi and datensatz take a blank atrArtKz
    // to mean that no kind number was entered.
    a.atrArtKz = r.isNull(QStringLiteral("AtrArtKz")) ? QString() : r.str(QStringLiteral("AtrArtKz"));
    a.i_AtrArtKz = r.toInt(QStringLiteral("AtrArtKz"));
    a.bezeichnung = r.str(QStringLiteral("AtrBezeichnung"));
    a.bemerkung = r.str(QStringLiteral("AtrBemerkung"));
    a.dauer = r.toInt(QStringLiteral("AtrDauerKz")) == 1;
    a.whAnz = r.str(QStringLiteral("AtrWHAnz"));
    a.whEinh = r.str(QStringLiteral("AtrWHEinh"));
    a.eigeneSeite = r.toInt(QStringLiteral("NSort")) == 1;
    a.ausfuehrender = r.str(QStringLiteral("Ausf_LfdNr"));
    // The name is looked up again from the executor's number instead of being taken from the
    // stored Ausf_Name1.
    a.ausfName = core::Lies_MA(dm, a.ausfuehrender, r.toInt(QStringLiteral("LfdNr_VAKO005")));
    // Has to agree with kundenSpalte and with the way datensatz stores the client, or an order
    // saved in one mode would come back without its client.
    a.lfdnrAnag = dm.GlMandSys == 1 ? r.toInt(QStringLiteral("LfdNr_VAKO001")) : r.toInt(QStringLiteral("ANAG_LfdNr"));
    a.anagName1 = r.str(QStringLiteral("ANAG_Name1"));
    a.anagName2 = r.str(QStringLiteral("ANAG_Name2"));
    a.dlDbNr = r.str(QStringLiteral("DLDBNr"));
    // A stored 0 shows as an empty field, which datensatz in turn reads as "use the client of the
    // order".
    a.dlNr = r.toInt(QStringLiteral("ANAG_LfdNr")) > 0 ? r.str(QStringLiteral("ANAG_LfdNr")) : QString();
    a.extDbNr = r.str(QStringLiteral("ExtDBNr")).trimmed();
    a.extAtrNrS = r.str(QStringLiteral("ExtAtrNrS")).trimmed();
    a.bruttoStd = stundenText(r.value(QStringLiteral("BruttoStd")));
    a.stdFaktor = stundenText(r.value(QStringLiteral("StdFaktor")));
    a.nettoStd = stundenText(r.value(QStringLiteral("NettoStd")));
    a.atrOrgS = r.str(QStringLiteral("AtrOrgS"));
    a.atrOrgLfdNr = r.toLongLong(QStringLiteral("AtrOrglfdNr"));
    // The copy of the whole row is what a later save compares against; its name appears in the
    // message when another workstation changed the order in between.
    a.gelesen = {core::Record::fromRow(r), QStringLiteral("Der Auftrag ") + a.atrNrS};
    return true;
}

// Gathers the messages of all failed checks into one text instead of stopping at the first. It
// also changes the order: missing end dates are filled in, and they stay filled when the check
// refuses the order for another reason.
Pruefung BS_Plausi(Auftrag& a, bool mandantenSystem, const QDate& heute) {
    Pruefung p;
    QString m;
    const auto fehler = [&](const QString& text, const QString& feld) {
        // The field is taken from the first message only, so the cursor can go to the topmost
        // problem.
        if (m.isEmpty()) p.feld = feld;
        m += text;
    };
    if (!a.startDatum.isValid() || a.startDatum < QDate(1900, 1, 1))
        fehler(QStringLiteral(">> Das Datum für den Projekt-Beginn ist anzugeben.\r\n"), QStringLiteral("StartDatum"));
    else if (!a.endDatumPlan.isValid() || a.startDatum > a.endDatumPlan) {
        // The end is filled in and the save is refused all the same, so that the user sees the
        // date first. Start 10.05. with end 03.05. becomes end 17.05.; a second save passes this
        // test.
        a.endDatumPlan = a.startDatum.addDays(7);
        fehler(QStringLiteral(">> Das Datum für das Projekt-Ende ist anzugeben.\r\nEs wurde ein Endedatum (Start + 7 Tage) "
                              "generiert\r\nbitte Bestätigen oder Ändern Sie diesen End-Termin\r\n\r\nder Auftrag wird nicht gespeichert!"),
               QStringLiteral("EndDatumPlan"));
    }
    // The executor is a staff member's running number.
    bool istZahl = false;
    // Tests the text alone: an empty one fails as well as a name. Whether such a staff member
    // exists is not looked up.
    a.ausfuehrender.trimmed().toInt(&istZahl);
    if (!istZahl) fehler(QStringLiteral(">> Der Ausführende/Bearbeiter/Auftragnehmer ist anzugeben.\r\n"), QStringLiteral("Ausf_LfdNr"));
    // The client is required with tenants only, and the message comes without a field name.
    if (mandantenSystem && a.lfdnrAnag == 0) fehler(kKeinAuftraggeber, {});
    const QChar st = erstes(a.status);
    // Finished or printed orders need an actual end; when there is none, today is entered. A date
    // already there is kept.
    if (st == QLatin1Char('2') || st == QLatin1Char('3')) {
        if (!a.endDatumTats.isValid()) a.endDatumTats = heute;
    } else if (st == QLatin1Char('7') || st == QLatin1Char('8')) {
        // Status 7 and 8 set the actual end in the same way, but need a remark as the reason as
        // well.
        if (a.bemerkung.trimmed().isEmpty()) fehler(kStatusBemerkung, QStringLiteral("AtrBemerkung"));
        if (!a.endDatumTats.isValid()) a.endDatumTats = heute;
    } else if (a.status.trimmed().isEmpty()) {
        fehler(QStringLiteral(">> Der Status des Auftrags ist anzugeben.\r\n"), QStringLiteral("Status"));
    }
    // Pointers into the order, so the loop sees the dates as completed above and not as they were
    // typed.
    const std::pair<const QDate*, std::pair<const char*, const char*>> tage[] = {
        {&a.atrDatum, {"Atr-Datum", "AtrDatum"}},
        {&a.startDatum, {"Atr-Beginn, SOLL", "StartDatum"}},
        {&a.endDatumPlan, {"Atr-Ende, SOLL", "EndDatumPlan"}},
        {&a.endDatumTats, {"Atr-Ende, IST", "EndDatumTats"}},
    };
    // Each date is checked under its caption. A start before kErstesDatum, an invalid one
    // included, is passed over here, because a bad start is the business of the first test.
    for (const auto& [tag, feld] : tage)
        if (const QString f = tag == &a.startDatum && *tag < core::kErstesDatum ? QString() : core::datumFehler(QString::fromUtf8(feld.first), *tag); !f.isEmpty())
            fehler(QStringLiteral(">> ") + f + QStringLiteral("\r\n"), QString::fromLatin1(feld.second));
    if (a.atrArt.trimmed().isEmpty()) fehler(QStringLiteral(">> Die Auftragsart muss angegeben werden.\r\n"), QStringLiteral("AtrArt"));
    if (a.bezeichnung.trimmed().isEmpty())
        fehler(QStringLiteral(">> Die Auftragsbezeichnung muss angegeben werden.\r\n"), QStringLiteral("AtrBezeichnung"));
    // Categories that begin with SPP need a kind number. The test looks at the text atrArtKz, so a
    // number held in i_AtrArtKz alone does not satisfy it.
    if (a.atrKat.size() >= 3 && a.atrKat.startsWith(QLatin1String("SPP")) && a.atrArtKz.trimmed().isEmpty())
        fehler(QStringLiteral(">> Die Art der Überprüfung ist anzugeben.\r\n"), QStringLiteral("AtrBezeichnung"));
    // A recurring order needs both the count and the unit of its cycle; one without the other
    // cannot be turned into a date.
    if (a.dauer && (a.whAnz.trimmed().isEmpty() || a.whEinh.trimmed().isEmpty()))
        fehler(QStringLiteral(">> Der Wiederholungszyklus ist nicht angegeben.\r\n"), QStringLiteral("AtrBezeichnung"));
    if (!m.isEmpty())
        p.meldung = QStringLiteral("Eingabe-Fehler:\r\n\r\n") + m + QStringLiteral("\r\nBitte Korrigieren/Vervollständigen Sie Ihre Eingabe.");
    return p;
}

// Runs the checks that need no database first, then writes in one transaction, and moves the
// results into the order after the commit. When writing fails, a new order is still new and can be
// saved again, though the dates and hours completed by the checks remain in it.
Speichern speichern(core::TDataModule01& dm, Auftrag& a, const QDate& heute) {
    Speichern erg;
    const auto ablehnen = [&](const QString& text, const QString& feld) {
        static_cast<core::WriteResult&>(erg) = core::WriteResult::refused(text, feld);
        return erg;
    };
    const bool mandSys = dm.GlMandSys == 1;
    const Pruefung p = BS_Plausi(a, mandSys, heute);
    if (!p.ok()) return ablehnen(p.meldung, p.feld);
    bool ok = true;
    // An empty rate is allowed; ok stays true because the conversion is not tried.
    if (!a.whAnz.trimmed().isEmpty()) a.whAnz.trimmed().toInt(&ok);
    if (!ok) return ablehnen(kWiederholungKeineZahl, QStringLiteral("AtrWHAnz"));
    if (const core::ZahlEingabe wh = core::ganzeZahl(QStringLiteral("Wiederholung"), a.whAnz); !wh.fehler.isEmpty())
        return ablehnen(core::eingabeFehler(wh.fehler), QStringLiteral("AtrWHAnz"));
    if (const core::ZahlEingabe kz = core::ganzeZahl(QStringLiteral("Art-Nr"), a.atrArtKz); !kz.fehler.isEmpty())
        return ablehnen(core::eingabeFehler(kz.fehler), QStringLiteral("AtrArtKz"));
    // hours typed are read as the German numbers they are ("1.234": 1234) or refused naming their field
    // when the column cannot hold them as typed; hours left as shown go back as read
    for (const auto& [spalte, caption, text] : {std::tuple{QStringLiteral("BruttoStd"), QStringLiteral("Brutto-Std"), &a.bruttoStd},
                                                std::tuple{QStringLiteral("StdFaktor"), QStringLiteral("Faktor"), &a.stdFaktor}}) {
        // Hours left as shown are not checked again, so an old value outside today's rules does
        // not block saving another field.
        if (a.wieBeimLesen.contains(spalte)) continue;
        // Called for its refusal alone. The text in the order is rewritten afterwards, so
        // nettoStunden reads the same number that is stored.
        try {
            core::getipptAlsSpalte(kTabelle, spalte, *text, caption);
        } catch (const core::FieldRefused& f) {
            return ablehnen(QStringLiteral("Eingabefehler:\r\n\r\n") + f.message(), f.field());
        }
        *text = core::tausenderOhnePunkt(*text);
    }
    // Must follow the loop above, which has brought both texts into the form to calculate with.
    const Stunden h = nettoStunden(a.bruttoStd, a.stdFaktor);
    if (!h.ok()) return ablehnen(h.meldung, QStringLiteral("BruttoStd"));
    // Typed net hours matter only when none were worked out; otherwise datensatz ignores them, and
    // a mistake in them must not stop the save.
    if (const QString f = stundenFehler(QStringLiteral("Netto-Std"), a.nettoStd); !f.isEmpty() && h.nettoText.isEmpty())
        return ablehnen(f, QStringLiteral("NettoStd"));

    core::Record rec = datensatz(a, mandSys, h);
    const bool neu = a.lfdNr == 0;
    // Year, number and text are kept in local variables until the commit, so a failed insert
    // leaves no number in the order that the database does not have.
    int jahr = a.atrJahr;
    qint64 nr = a.atrNr;
    QString atrNrS = a.atrNrS;
    db::Connection& c = dm.db();
    core::GelesenerSatz gelesen = a.gelesen;
    try {
        // A return from inside this block skips the commit, so a number drawn for a row that was
        // refused is given back with it.
        db::Transaction t(c);
        if (neu) {
            // Drawn here, so the series stays locked until the row is in.
            jahr = a.startDatum.year();
            // The series runs by the year of the planned start, not of the creation date: an order
            // created in December 2024 that starts on 03.01.2025 gets a number of 2025.
            nr = core::nextNumber(c, core::series::atrNr, {jahr});
            atrNrS = atrNrText(jahr, nr, mandSys, a.lfdnrAnag);
            rec.set(QStringLiteral("AtrJahr"), jahr);
            rec.set(QStringLiteral("AtrNr"), nr);
            rec.set(QStringLiteral("AtrNrS"), atrNrS);
            rec.set(QStringLiteral("TreeTitle"), atrNrS);
            // The origin is written with the insert alone; later edits leave both columns out of
            // the record and so do not touch them.
            if (a.atrOrgLfdNr > 0) {
                rec.set(QStringLiteral("AtrOrgS"), a.atrOrgS);
                rec.set(QStringLiteral("AtrOrglfdNr"), a.atrOrgLfdNr);
            }
        } else {
            // An edit adds just the key. Year and number are not in the record, so an order moved
            // to another year keeps the number it was given.
            rec.set(QStringLiteral("LfdNr"), a.lfdNr);
            // the net hours follow the gross hours and the factor: as read only while both are
            QStringList wieGelesen = a.wieBeimLesen;
            if (!wieGelesen.contains(QStringLiteral("BruttoStd")) || !wieGelesen.contains(QStringLiteral("StdFaktor")))
                wieGelesen.removeAll(QStringLiteral("NettoStd"));
            // the executor's names and staff link follow his number: as read (NULL, "" too) while it is
            if (wieGelesen.contains(QStringLiteral("Ausf_LfdNr")))
                wieGelesen << QStringLiteral("Ausf_Name1") << QStringLiteral("Ausf_Name2") << QStringLiteral("LfdNr_VAKO005");
            core::wieGelesenLassen(rec, gelesen, wieGelesen);
        }
        // a kind named anew is held until the commit: one deleted meanwhile is not named, and its deletion waits
        const int art = rec.value(QStringLiteral("AtrArtKz")).toInt();
        // An edit that leaves the kind as it was read does not ask for the lock, so an order whose
        // kind no longer exists can still be changed in its other fields.
        if (art > 0 && (neu || gelesen.leer() || gelesen.werte.value(QStringLiteral("AtrArtKz")).toInt() != art) &&
            !core::auftragsArtSperren(c, art))
            return ablehnen(core::auftragsArtGeloescht(a.atrArt, art), QStringLiteral("AtrArtKz"));
        const core::WriteResult r = neu ? core::postRow(dm, kTabelle, rec, core::PostMode::Insert) : core::postEdit(dm, kTabelle, rec, gelesen);
        if (!r.ok()) {
            static_cast<core::WriteResult&>(erg) = r;
            return erg;
        }
        core::halt("auftrag.gespeichert");
        t.commit();
        // datensatz sets no LfdNr, so for a new order it is taken from the record after postRow
        // has inserted it; an edit keeps its own.
        erg.key = neu ? rec.value(QStringLiteral("LfdNr")).toLongLong() : a.lfdNr;
    } catch (const db::DbError& e) {
        static_cast<core::WriteResult&>(erg) = core::WriteResult::failed(e);
        return erg;
    }
    // From here on the order counts as stored, and the next call of speichern takes the path for
    // edits.
    a.lfdNr = erg.key;
    // The next save of the same order has to compare with the copy that went through postEdit, or
    // it would take its own change for one made elsewhere.
    if (!neu) a.gelesen = gelesen;
    a.atrJahr = jahr;
    a.atrNr = nr;
    a.atrNrS = atrNrS;
    // Shows the hours that were actually stored in place of the typed ones.
    if (!h.nettoText.isEmpty()) a.nettoStd = h.nettoText;
    erg.atrNrS = atrNrS;
    // Makes the saved order the current one for the rest of the program.
    dm.GlAtrNrS = atrNrS;
    dm.GlModify = true;
    return erg;
}

// Places refer to the order by its number text and not by LfdNr, so they are counted by that.
int SQL_Atr_Inhalt(core::TDataModule01& dm, const QString& atrNrS) {
    db::Connection& c = dm.db();
    return c.scalar(QStringLiteral("SELECT COUNT(*) FROM ") + db::Resolver(c).table(QStringLiteral("VAKO051")) +
                        QStringLiteral(" WHERE AtrNrS=?"),
                    {atrNrS})
        .toInt();
}

namespace {
using core::Folge;
// What happens to the rows that name a deleted order (by its row or by its number): its text lines go with it;
// the report register, findings and completion records keep their entries without the order; contents,
// record-card entries, billing positions and costs keep it.
const core::Folgen kAuftragFolgen = {
    {QStringLiteral("VAKO064"), Folge::Mitloeschen}, {QStringLiteral("VAKO052"), Folge::Loesen},
    {QStringLiteral("VAKO051"), Folge::Sperrt},      {QStringLiteral("VAKO011"), Folge::Sperrt},
    {QStringLiteral("VAKO060"), Folge::Sperrt},      {QStringLiteral("VAKO015"), Folge::Sperrt},
    {QStringLiteral("VAKO020"), Folge::Loesen},      {QStringLiteral("VAKO041"), Folge::Loesen},
    {QStringLiteral("VAKO061"), Folge::Loesen},   // a follow-up stays without its original
};
} // namespace

// Counts the rows that forbid the deletion under kAuftragFolgen. The places in VAKO051 are left
// out, since loeschenPruefen has counted them just before through SQL_Atr_Inhalt and would
// otherwise report them twice.
int Verwendungsnachweis_Atr(core::TDataModule01& dm, qint64 lfdNr) {
    // the content has its own message
    return int(core::sperrendeVerweise(dm, kTabelle, lfdNr, kAuftragFolgen, {QStringLiteral("VAKO051.AtrNrS")}));
}

// Fills either the first text, which forbids the deletion, or the second, the question to ask
// before it. The order is read first, then its places, then the other references, so the user gets
// the most specific reason. Nothing is changed or locked here, which is why loeschen runs the
// check again.
LoeschPruefung loeschenPruefen(core::TDataModule01& dm, qint64 lfdNr) {
    db::Connection& c = dm.db();
    const auto row = c.first(QStringLiteral("SELECT AtrNrS, TreeTitle FROM ") + db::Resolver(c).table(kTabelle) +
                                 QStringLiteral(" WHERE LfdNr=?"),
                             {lfdNr});
    if (!row)
        return {QStringLiteral("ACHTUNG ACHTUNG\r\n\r\nDer Auftragssatz: ") + QString::number(lfdNr) +
                    QStringLiteral("< kann nicht gelesen werden!\r\nDieser Auftragssatz kann deshalb NICHT GELÖSCHT werden!"),
                {}};
    const QString titel = row->str(QStringLiteral("TreeTitle"));
    const QString atrNrS = row->str(QStringLiteral("AtrNrS"));
    if (const int n = SQL_Atr_Inhalt(dm, atrNrS); n > 0) return {kInhaltVorhanden.arg(titel).arg(n), {}};
    if (const int n = Verwendungsnachweis_Atr(dm, lfdNr); n > 0)
        return {QStringLiteral("ACHTUNG ACHTUNG\r\n\r\nZu der zum Löschen selektierten Auftragsnummer: ") + titel +
                    QStringLiteral("\r\nsind in der Karteikarte und/oder Faktura Datensätze gespeichert!\r\nAnzahl Einträge: ") +
                    QString::number(n) + QStringLiteral("\r\n\r\nDieser Auftragssatz darf deshalb NICHT GELÖSCHT werden!"),
                {}};
    return {{}, QStringLiteral("ACHTUNG:\r\n\r\nSind Sie sich ABSOLUT SICHER, daß Sie den Auftragssatz\r\n") + titel +
                    QStringLiteral("\r\nLÖSCHEN wollen?")};
}

// The lock lasts until the transaction ends, so the caller must have one open; without it nothing
// is held. A running number above 0 decides, otherwise the order number is used. False means there
// is no such order.
bool auftragSperren(core::TDataModule01& dm, qint64 lfdNr, const QString& atrNrS) {
    db::Connection& c = dm.db();
    // Comes before the SELECT, so the step in the lock sequence is known before a row is held.
    core::sperrfolge(c, core::Sperre::Auftrag);
    const bool perNummer = lfdNr > 0;
    // A search by number may match more than one row. The fixed order makes two workstations lock
    // them in the same sequence, so that neither waits for a row the other holds.
    return !c.select(QStringLiteral("SELECT LfdNr FROM ") + db::Resolver(c).table(kTabelle) +
                         (perNummer ? QStringLiteral(" WHERE LfdNr=?") : QStringLiteral(" WHERE AtrNrS=?")) +
                         QStringLiteral(" ORDER BY LfdNr") + c.dialect().forUpdate(),
                     {perNummer ? QVariant(lfdNr) : QVariant(atrNrS)})
                .isEmpty();
}

QString auftragGeloescht(const QString& atrNrS) {
    return QStringLiteral("Hinweis:\r\n\r\nDer Auftrag ") + atrNrS +
           QStringLiteral(" wurde inzwischen an einem anderen Arbeitsplatz gelöscht.\r\nEs wurde nichts gespeichert.");
}

// Lock, check, settle the references, delete, commit: the lock comes first so that the result of
// the check still holds when the row goes. Each return before the commit leaves the database as it
// was.
core::WriteResult loeschen(core::TDataModule01& dm, qint64 lfdNr) {
    try {
        db::Transaction t(dm.db());
        auftragSperren(dm, lfdNr);   // a missing order is refused by the check
        // The answer given to the user earlier may be out of date by now, so the check is repeated
        // under the lock. Only verbot is looked at; the question has been asked already.
        const LoeschPruefung p = loeschenPruefen(dm, lfdNr);
        if (!p.verbot.isEmpty()) return core::WriteResult::refused(p.verbot);
        // Deletes or detaches the dependent rows as kAuftragFolgen says. If references remain, the
        // refusal skips the commit, and what was settled so far is undone as well.
        if (!core::regleVerweise(dm, kTabelle, lfdNr, kAuftragFolgen).isEmpty()) return core::WriteResult::refused(kWeitereDaten);
        core::halt("auftrag.loeschenGeprueft");
        core::WriteResult r = core::deleteRow(dm, kTabelle, lfdNr);
        if (!r.ok()) return r;
        t.commit();
        dm.GlModify = true;
        return r;
    } catch (const db::DbError& e) {
        return core::WriteResult::failed(e);
    }
}

// Fills in the client name of orders that have a client number but no name, in one UPDATE over the
// whole table. A failure is shown and not passed on, so the caller goes on with the names as they
// are.
void Check_ANAGName1(core::TDataModule01& dm) {
    db::Connection& c = dm.db();
    try {
        const db::Resolver res(c);
        const QString t061 = res.table(kTabelle), t001 = res.table(QStringLiteral("VAKO001"));
        // MAX guarantees a single value for the assignment. The name is cut to 50 characters so
        // that a longer one does not make the UPDATE fail.
        const QString name = QStringLiteral("SELECT MAX(SUBSTR(k.Name1,1,50)) FROM %1 k WHERE k.LfdNr=%2.LfdNr_VAKO001").arg(t001, t061);
        // EXISTS leaves out orders whose customer is missing or has no name, which would otherwise
        // be written with NULL. The three place marks are filled in one pass, so the subselect put
        // in for %2 is not searched for marks again.
        c.execute(QStringLiteral("UPDATE %1 SET ANAG_Name1=(%2) WHERE LfdNr_VAKO001>0 AND (ANAG_Name1 IS NULL OR ANAG_Name1='') "
                                 "AND EXISTS (SELECT 1 FROM %3 k WHERE k.LfdNr=%1.LfdNr_VAKO001 AND k.Name1<>'')")
                      .arg(t061, name, t001));
    } catch (const db::DbError& e) {
        core::zeigeLesefehler(e, QStringLiteral("Die Auftraggeber-Namen der Aufträge können nicht ergänzt werden!"));
    }
}

// ---- the list ----------------------------------------------------------------------------------

QString sortFeld(int spalte) {
    // The list follows the first eleven columns of spalten by position: 1 gives AtrNrS, 7 gives
    // StartDatum. Moving a column there means moving it here. An index beyond the end gives an
    // empty name, and liste then sorts in its default order.
    static const QStringList felder{QStringLiteral("AtrDatum"),     QStringLiteral("AtrNrS"),       QStringLiteral("Status"),
                                    QStringLiteral("AtrKat"),       QStringLiteral("AtrArtKz"),     QStringLiteral("AtrBezeichnung"),
                                    QStringLiteral("Ausf_Name1"),   QStringLiteral("StartDatum"),   QStringLiteral("StartDatumIST"),
                                    QStringLiteral("EndDatumPlan"), QStringLiteral("EndDatumTats")};
    return felder.value(spalte);
}

// The columns at the front are the same in both modes, because sortFeld goes by their position;
// the mode adds its own behind them. Each field named here has to be in the SELECT of liste for
// that mode.
QList<Spalte> spalten(bool mandantenSystem) {
    QList<Spalte> s{{QStringLiteral("AtrDatum"), QStringLiteral("Erstellt"), 90},
                    {QStringLiteral("AtrNrS"), QStringLiteral("Atr-Nr"), mandantenSystem ? 140 : 100},
                    {QStringLiteral("Status"), QStringLiteral("Status"), 60},
                    {QStringLiteral("AtrKat"), QStringLiteral("Art"), 70},
                    {QStringLiteral("AtrArtKz"), QStringLiteral("AAKz"), 50},
                    {QStringLiteral("AtrBezeichnung"), QStringLiteral("Atr-Bezeichnung"), 300},
                    {QStringLiteral("Ausf_Name1"), QStringLiteral("Mitarbeiter"), 200},
                    {QStringLiteral("StartDatum"), QStringLiteral("Start-Plan"), 90},
                    {QStringLiteral("StartDatumIST"), QStringLiteral("Start-IST"), 90},
                    {QStringLiteral("EndDatumPlan"), QStringLiteral("Ende-Plan"), 90},
                    {QStringLiteral("EndDatumTats"), QStringLiteral("Ende-IST"), 90}};
    if (mandantenSystem)
        s += QList<Spalte>{{QStringLiteral("SName"), QStringLiteral("Kunde"), 200},
                           {QStringLiteral("LfdNr_VAKO001"), QStringLiteral("KdNr"), 60},
                           {QStringLiteral("ExtDBNr"), QStringLiteral("KD-DBNr"), 60},
                           {QStringLiteral("AtrArt"), QStringLiteral("AtrArt"), 250},
                           {QStringLiteral("EBelegNr"), QStringLiteral("ReNr"), 150},
                           {QStringLiteral("EIBelegDat"), QStringLiteral("Beleg-Datum"), 100},
                           {QStringLiteral("EIBelegNr"), QStringLiteral("Beleg-Nr"), 150},
                           {QStringLiteral("EBelegDat"), QStringLiteral("Rech-Datum"), 100},
                           {QStringLiteral("EBelegErl"), QStringLiteral("Erledigt"), 100}};
    else
        s += QList<Spalte>{{QStringLiteral("DLDBNr"), QStringLiteral("DLDBNr"), 80},
                           {QStringLiteral("ANAG_LfdNr"), QStringLiteral("DLNr"), 80},
                           {QStringLiteral("AtrArt"), QStringLiteral("AtrArt"), 250}};
    s.append({QStringLiteral("LfdNr"), QStringLiteral("AtrId"), 100});
    return s;
}

core::GridQuery liste(core::TDataModule01& dm, const ListFilter& f, const QDate& heute) {
    db::Connection& c = dm.db();
    const bool mandSys = dm.GlMandSys == 1;
    QString sql = QStringLiteral(
        "SELECT AtrDatum,AtrNrS,Status,AtrKat,AtrArtKz,AtrBezeichnung,Ausf_Name1,StartDatum,StartDatumIST,ExtAtrNrS,"
        "EndDatumPlan,EndDatumTats,");
    // SName exists with tenants only and DLDBNr only without them, matching the columns that
    // spalten adds.
    sql += mandSys ? QStringLiteral("ANAG_Name1 AS SName,LfdNr_VAKO001,ExtDBNr,") : QStringLiteral("DLDBNr,ANAG_LfdNr,");
    sql += QStringLiteral("EBelegDat,EBelegNr,EIBelegDat,EIBelegNr,EBelegErl,AtrArt,AbrDatum,LfdNr FROM ") +
           db::Resolver(c).table(kTabelle);

    db::Conditions w(c.dialect());
    // Leaves out numbers that begin with S-. Both spellings are given because LIKE tells upper and
    // lower case apart on some engines.
    w.add(QStringLiteral("NOT (AtrNrS LIKE ? OR AtrNrS LIKE ?)"), {QStringLiteral("S-%"), QStringLiteral("s-%")});
    // Goes by the digit alone, so "2  Beendet" from the selection also finds orders stored as "2
    // Beendet²".
    if (!f.status.isEmpty()) w.add(QStringLiteral("Status LIKE ?"), {f.status.left(1) + QLatin1Char('%')});
    if (f.kundeGewaehlt && f.kunde > 0) w.equals(kundenSpalte(mandSys), f.kunde);
    // Takes the year of the planned start from 01.01. to 31.12.; orders without a start drop out
    // as soon as a year is set. Listen_SQL uses AtrJahr instead.
    if (f.jahr > 0) w.days(QStringLiteral("StartDatum"), QDate(f.jahr, 1, 1), QDate(f.jahr, 12, 31));
    // Overdue means not begun: status 0 or 1, planned start before today, no actual start and no
    // actual end. On 15.05. this finds starts up to 14.05. It adds to the year and status above
    // and does not replace them.
    if (f.ueberfaellig) {
        w.add(QStringLiteral("(Status LIKE ? OR Status LIKE ?)"), {QStringLiteral("0%"), QStringLiteral("1%")});
        w.days(QStringLiteral("StartDatum"), {}, heute.addDays(-1));
        w.isNull(QStringLiteral("StartDatumIST")).isNull(QStringLiteral("EndDatumTats"));
    }
    if (!f.artKz.trimmed().isEmpty()) {
        bool ok = false;
        const int kz = f.artKz.trimmed().toInt(&ok);
        // A text that is no number finds nothing, rather than dropping the condition and showing
        // all kinds.
        if (ok) w.equals(QStringLiteral("AtrArtKz"), kz);
        else w.nothing();
    }
    // With tenants and no client in the filter, the list is held to the customers named in
    // GlLiZugriff001. An empty list there sets no limit.
    if (mandSys && f.kunde < 1 && !dm.GlLiZugriff001.isEmpty()) {
        QList<int> kunden;
        for (const QString& k : dm.GlLiZugriff001) kunden.append(k.trimmed().toInt());
        w.in(QStringLiteral("LfdNr_VAKO001"), kunden);
    }

    // A second key follows the sort field so that equal values keep a fixed order between two
    // requests. When the list is sorted by AtrNrS itself, LfdNr takes that place.
    QString order;
    if (f.sortFeld.isEmpty())
        order = richtung(c, QStringLiteral("StartDatum"), false) + QStringLiteral(", ") + richtung(c, QStringLiteral("AtrNrS"), false);
    else
        order = richtung(c, f.sortFeld, f.absteigend) + QStringLiteral(", ") +
                richtung(c, f.sortFeld == QLatin1String("AtrNrS") ? QStringLiteral("LfdNr") : QStringLiteral("AtrNrS"), f.absteigend);
    return {sql + w.where(), w.binds(), order, QStringLiteral("LfdNr"), QStringLiteral("LfdNr")};
}

// Looks up the column positions anew on each call. For a whole list, keep one ZeilenStile and call
// that for each row.
ZeilenStil zeilenStil(const db::Row& row, const QDate& heute) { return ZeilenStile(heute)(row); }

// Returns less than, equal to or greater than 0, like a text comparison. dIso must be the same day
// as d; it is passed in so that it is not formatted for each value.
int vergleiche(const QVariant& v, const QDate& d, const QString& dIso) {
    if (v.typeId() == QMetaType::QDate || v.typeId() == QMetaType::QDateTime) {
        const QDate x = db::dateOf(v);
        return x < d ? -1 : (x > d ? 1 : 0);
    }
    const QString t = v.toString();
    // Dates delivered as text compare correctly by their first ten characters, as ISO order is
    // also calendar order: "2024-05-03 00:00:00" is cut to "2024-05-03".
    return QStringView(t).left(10).compare(dIso);
}

ZeilenStil ZeilenStile::operator()(const db::Row& row) {
    // The positions are found with the first row and then kept, so one object may be used only for
    // rows with the same columns.
    if (!bereit_) {
        status_ = row.indexOf(QStringLiteral("Status"));
        abr_ = row.indexOf(QStringLiteral("AbrDatum"));
        erl_ = row.indexOf(QStringLiteral("EBelegErl"));
        endeIst_ = row.indexOf(QStringLiteral("EndDatumTats"));
        start_ = row.indexOf(QStringLiteral("StartDatum"));
        startIst_ = row.indexOf(QStringLiteral("StartDatumIST"));
        endePlan_ = row.indexOf(QStringLiteral("EndDatumPlan"));
        bereit_ = true;
    }
    const QColor grau(0x80, 0x80, 0x80), gruen(0x00, 0x80, 0x00), rot(0xFF, 0x00, 0x00);
    const QString status = row.value(status_).toString();
    ZeilenStil s{Qt::black, status.startsWith(QLatin1Char('7'))};
    // An order that is settled or marked as done is grey whatever its status or dates say, so this
    // comes before the rest.
    if (!row.value(abr_).isNull() || !row.value(erl_).isNull()) {
        s.farbe = grau;
        return s;
    }
    // Status 6, 7 and 8 end here with their colour. The blue of 1 and the green of 2 and 3 are a
    // starting point that the dates below can still replace.
    switch (erstes(status).unicode()) {
    case '1': s.farbe = QColor(0x00, 0x00, 0xFF); break;
    case '2':
    case '3': s.farbe = gruen; break;
    case '6':
    case '7': s.farbe = grau; return s;
    case '8': s.farbe = QColor(0x80, 0x00, 0x80); return s;
    default: break;
    }
    const QString heuteIso = heute_.toString(Qt::ISODate);
    const QVariant endeIst = row.value(endeIst_);
    // An actual end up to and including today makes the row green; one in the future does not
    // count yet. The text comparison lets status 0 to 5 through, and an empty status too.
    if (status < QLatin1String("6") && !endeIst.isNull() && vergleiche(endeIst, heute_, heuteIso) <= 0) {
        s.farbe = gruen;
        return s;
    }
    const QVariant start = row.value(start_);
    // A planned start before today without an actual start is late; a start today is not. This
    // goes before the test of the planned end.
    if (!start.isNull() && vergleiche(start, heute_, heuteIso) < 0 && row.value(startIst_).isNull()) s.farbe = rot;
    else if ((status.startsWith(QLatin1Char('0')) || status.startsWith(QLatin1Char('1'))) && endeIst.isNull()) {
        // today after the day three days before the planned end: the planned end before today + 3
        const QVariant endePlan = row.value(endePlan_);
        // On 10.05. the limit is 13.05.: a planned end of 12.05. turns red, 13.05. does not.
        const QDate grenze = heute_.addDays(3);
        if (!endePlan.isNull() && vergleiche(endePlan, grenze, grenze.toString(Qt::ISODate)) < 0) s.farbe = rot;
    }
    return s;
}

// With a running number it returns that row, or the last one when the order is not in the list.
// Without one it stops at the first start up to today and returns the row above it, which suits a
// list sorted by start with the newest first: for starts 20.05., 12.05. and 03.05. on 10.05. it
// gives the row of 12.05. An empty list gives -1.
int aktiveZeile(const db::Rows& rows, qint64 lfdNr, const QDate& heute) {
    if (rows.isEmpty()) return -1;
    for (int i = 0; i < rows.size(); ++i) {
        if (lfdNr > 0) {
            if (rows[i].toLongLong(QStringLiteral("LfdNr")) == lfdNr) return i;
            continue;
        }
        const QDate start = rows[i].date(QStringLiteral("StartDatum"));
        if (start.isValid() && start <= heute) return i == 0 ? 0 : i - 1;
    }
    return int(rows.size()) - 1;
}

// Loosens the filter just far enough that the order given is part of the list. Conditions the
// order meets are kept, the others are cleared, and the sort order is not touched.
ListFilter filterMit(const ListFilter& f, const Auftrag& a) {
    ListFilter g = f;
    if (!g.status.isEmpty() && !a.status.startsWith(g.status.left(1))) g.status.clear();
    // Dropped without looking at the order, since the condition depends on the day and on several
    // of its fields.
    g.ueberfaellig = false;
    // The year is moved and not cleared, so the list does not grow to all years: filter 2024 and a
    // start in 2025 give 2025.
    if (g.jahr > 0 && a.startDatum.isValid()) g.jahr = a.startDatum.year();
    if (!g.artKz.trimmed().isEmpty() && g.artKz.trimmed() != a.atrArtKz.trimmed()) g.artKz.clear();
    if (g.kundeGewaehlt && g.kunde > 0 && g.kunde != a.lfdnrAnag) {
        g.kunde = 0;
        g.kundeGewaehlt = false;
    }
    return g;
}

// MIN returns one value even when a number occurs twice, and NULL when it does not occur, which
// becomes 0. So 0 means there is no such order.
qint64 lfdNrZu(core::TDataModule01& dm, const QString& atrNrS) {
    if (atrNrS.trimmed().isEmpty()) return 0;
    db::Connection& c = dm.db();
    return c.scalar(QStringLiteral("SELECT MIN(LfdNr) FROM ") + db::Resolver(c).table(kTabelle) + QStringLiteral(" WHERE AtrNrS=?"),
                    {atrNrS.trimmed()})
        .toLongLong();
}

// ---- client, executor, hours -------------------------------------------------------------------

QString Kunde::panr() const { return lfdNr > 0 ? kdNr + QLatin1Char('/') + QString::number(lfdNr) : QStringLiteral("-/-"); }
QString Kunde::zeile1() const { return lfdNr > 0 ? core::verbunden({name1, name2}, QStringLiteral(", ")) : QString(); }
// Customer 7 with the search name Muster in Bonn gives "7 >Muster< Bonn"; without a customer the
// line stays empty.
QString Kunde::zeile2() const {
    return lfdNr > 0 ? QString::number(lfdNr) + QStringLiteral(" >") + suchName + QStringLiteral("< ") + ort : QString();
}

// A number of 0 or less and an unknown one both give an empty Kunde. A read error is not caught
// here and reaches the caller.
Kunde Lies_AGANdaten(core::TDataModule01& dm, int lfdnr001) {
    Kunde k;
    if (lfdnr001 <= 0) return k;
    const auto row = core::SQL_VAKO001(dm, lfdnr001);
    if (!row) return k;
    k.lfdNr = row->toInt(QStringLiteral("LfdNr"));
    k.name1 = row->str(QStringLiteral("Name1"));
    k.name2 = row->str(QStringLiteral("Name2"));
    k.suchName = row->str(QStringLiteral("SuchName"));
    k.ort = row->str(QStringLiteral("Ort"));
    k.kdNr = row->str(QStringLiteral("KdNr"));
    k.extDbNr = row->str(QStringLiteral("ExtDBNr")).trimmed();
    // A stored "0" stands for no database of its own. Clearing it lets the callers test for an
    // empty text alone.
    if (k.extDbNr == QLatin1String("0")) k.extDbNr.clear();
    return k;
}

// Mode A names the existing order in the question; any other mode asks about a new one, which has
// no number to show.
QString kundeFrage(QChar modus, const QString& atrNrS, const QString& suchName, const QString& ort) {
    const bool aendern = modus == QLatin1Char('A');
    return QStringLiteral("Verarbeitungs-Frage:\r\n\r\nSoll der") + (aendern ? QString() : QStringLiteral(" NEUE")) +
           QStringLiteral(" Auftrag ") + (aendern ? atrNrS + QLatin1Char(' ') : QString()) + QStringLiteral("dem Kunden \r\n") +
           suchName + QLatin1Char(' ') + ort + QStringLiteral("\r\n zugeordnet werden?");
}

core::GridQuery mitarbeiterListe(core::TDataModule01& dm) {
    db::Connection& c = dm.db();
    // Staff without a search name are let in explicitly: compared with NULL the condition would be
    // unknown, and they would be missing from the list.
    return {QStringLiteral("SELECT Name1,Name2,PersonalNr,Mandant,LfdNr,Dienstleister,DLDBNr FROM ") +
                db::Resolver(c).table(QStringLiteral("VAKO005")) + QStringLiteral(" WHERE (SuchName IS NULL OR NOT (") +
                c.dialect().equalsCI(QStringLiteral("SuchName")) + QStringLiteral("))"),
            {QStringLiteral("administrator")}, QStringLiteral("Name1, Name2"), QStringLiteral("LfdNr"), QStringLiteral("LfdNr")};
}

// Reads the same columns as mitarbeiterListe, so a row from either can be used alike. Should the
// number occur under several Mandant values, the sort decides which row comes first.
std::optional<db::Row> mitarbeiter(core::TDataModule01& dm, qint64 lfdNr) {
    db::Connection& c = dm.db();
    return c.first(QStringLiteral("SELECT Name1,Name2,PersonalNr,Mandant,LfdNr,Dienstleister,DLDBNr FROM ") +
                       db::Resolver(c).table(QStringLiteral("VAKO005")) + QStringLiteral(" WHERE LfdNr=? ORDER BY Mandant"),
                   {lfdNr});
}

// Both texts need at least three characters, so an order whose kind is not chosen yet shows no
// hours, and neither does a category that begins with SPP.
bool stundenSichtbar(const QString& atrArt, const QString& atrKat) {
    return atrArt.size() >= 3 && atrKat.size() >= 3 && !atrKat.startsWith(QLatin1String("SPP"));
}

QString stundenLabel(const Decimal& stunden) {
    // whole minutes first, so 0,999 hours read 1:00 and never 0:60
    const qint64 minuten = (stunden * Decimal::fromInt(60)).rounded(0).wholePart();
    // 7,5 hours are 450 minutes and read "7:30"; 1,05 hours are 63 minutes and read "1:03", which
    // is why the minutes are filled up to two digits.
    return QString::number(minuten / 60) + QLatin1Char(':') + QString::number(minuten % 60).rightJustified(2, QLatin1Char('0'));
}

// An empty gross or factor is no error: the result has neither a message nor a nettoText, and that
// empty text tells speichern and datensatz to use the typed net hours.
Stunden nettoStunden(const QString& brutto, const QString& faktor) {
    Stunden s;
    s.meldung = stundenFehler(QStringLiteral("Brutto-Std"), brutto);
    if (s.meldung.isEmpty()) s.meldung = stundenFehler(QStringLiteral("Faktor"), faktor);
    if (!s.ok() || brutto.trimmed().isEmpty() || faktor.trimmed().isEmpty()) return s;
    const Decimal b = *Decimal::parseGerman(brutto), f = *Decimal::parseGerman(faktor);
    // "8,00" times "0,75" gives "6,00", with the labels "8:00" and "6:00". The net label comes
    // from the rounded value, so it matches the number shown.
    s.netto = (b * f).rounded(2);
    s.nettoText = s.netto.toGerman(2);
    s.gesBrutto = stundenLabel(b);
    s.gesNetto = stundenLabel(s.netto);
    return s;
}

Zeiten zeiten(core::TDataModule01& dm, const Auftrag& a) {
    const QString null = QStringLiteral("00:00");
    // All six times start at zero, so the caller has something to show when reading fails.
    Zeiten z{null, null, null, null, null, null};
    // A text that is empty or no number counts as 0 hours here; refusing it is left to speichern.
    const auto zahl = [](const QString& t) { return Decimal::parseGerman(t).value_or(Decimal()); };
    const Decimal netto = zahl(a.nettoStd), brutto = zahl(a.bruttoStd);
    try {
        // Called before the first field of z is set, so a read error leaves all six at 00:00 and
        // not a mix of old and new.
        const core::AtrZeiten t = core::Atr_Zeiten(dm, QString::number(a.lfdNr), netto, brutto);
        // Parts of a minute are cut off here, while stundenLabel rounds: 0,33 hours are 19,8
        // minutes and give 19 here but 20 there.
        const auto minuten = [](const Decimal& h) { return int((h * Decimal::fromInt(60)).wholePart()); };
        z.gesNetto = core::Min2Time(minuten(netto));
        z.gesBrutto = core::Min2Time(minuten(brutto));
        z.erbrNetto = t.s_erbr_netto;
        z.erbrBrutto = t.s_erbr_brutto;
        z.restNetto = t.s_rest_netto;
        z.restBrutto = t.s_rest_brutto;
    } catch (const db::DbError& e) {
        core::zeigeLesefehler(e, QStringLiteral("Die Zeiten des Auftrags können nicht gelesen werden!"));
    }
    return z;
}

// ---- commands ----------------------------------------------------------------------------------

QString inhaltStatusHinweis(const QString& status, const QString& atrNrS) {
    // No text for an empty status or for 0, so an order not yet active brings up no hint.
    if (status.isEmpty() || status.at(0) <= QLatin1Char('0')) return {};
    QString wort;
    switch (status.at(0).unicode()) {
    case '1': wort = QStringLiteral("AKTIV"); break;
    case '2': wort = QStringLiteral("BEENDET"); break;
    case '6': wort = QStringLiteral("SPERRE"); break;
    case '7': wort = QStringLiteral("STORNIERT"); break;
    default: break;
    }
    return QStringLiteral("Auftrag: ") + atrNrS + QStringLiteral("\r\n\r\nDer ausgewählte Auftrag hat den Status: \r\n>> ") + wort +
           QStringLiteral(" <<\r\n\r\nBitte beachten Sie dies!");
}

QString inhaltFremdDbHinweis(const QString& kundeName1) {
    return QStringLiteral("HINWEIS:\r\n\r\nDie angezeigten Daten des Kunden ") + kundeName1 +
           QStringLiteral(" befinden sich in dessen Datenbank.\r\nDie Daten sind nicht bearbeitbar.");
}

// ---- list request ------------------------------------------------------------------------------

core::GridQuery Listen_SQL(core::TDataModule01& dm, int jahr, const QString& ma, int kunde) {
    // Holds the request for the printed list. The year always applies, executor and client only
    // when given. auftragsListe prints these columns by name, so both have to change together.
    db::Connection& c = dm.db();
    db::Conditions w(c.dialect());
    // AtrJahr is the year in the order number, set once when the order was created; it can differ
    // from the year of the present start date.
    w.equals(QStringLiteral("AtrJahr"), jahr);
    if (!ma.trimmed().isEmpty()) {
        bool ok = false;
        const int nr = ma.trimmed().toInt(&ok);
        // An executor that is no number gives an empty list instead of the orders of all staff.
        if (ok) w.equals(QStringLiteral("Ausf_LfdNr"), nr);
        else w.nothing();
    }
    if (kunde > 0) w.equals(QStringLiteral("LfdNr_VAKO001"), kunde);
    return {QStringLiteral("SELECT AtrNrS,AtrArt,LfdNr_VAKO001,Ausf_Name1,Ausf_LfdNr,StartDatum,EndDatumTats,LfdNr FROM ") +
                db::Resolver(c).table(kTabelle) + w.where(),
            w.binds(), QStringLiteral("AtrNrS"), QStringLiteral("LfdNr"), QStringLiteral("LfdNr")};
}

// Year 2024, executor 12 and customer 7 give a third line "MA:12  KdNr:7". With the customer alone
// the leading blanks are trimmed off, and with neither there are just two lines.
QStringList listenTitel(const QString& jahr, const QString& ma, const QString& kunde) {
    QString auswahl;
    if (!ma.trimmed().isEmpty()) auswahl = QStringLiteral("MA:") + ma.trimmed();
    // Compared as text, which is enough to leave out the "0" that stands for all customers.
    if (!kunde.trimmed().isEmpty() && kunde.trimmed() > QLatin1String("0")) auswahl += QStringLiteral("  KdNr:") + kunde.trimmed();
    QStringList t{QStringLiteral("Auswertung Auftrags-Verwaltung"), QStringLiteral("Ausgabe Aufträge für ") + jahr.trimmed()};
    if (!auswahl.isEmpty()) t << auswahl.trimmed();
    return t;
}

// Lays out the rows of Listen_SQL as a landscape page under the lines of listenTitel. The day is
// passed in, so the printed date does not depend on when the report is drawn.
report::Report auftragsListe(core::TDataModule01& dm, const db::Rows& rows, const QStringList& titel, const QDate& heute) {
    report::Report r;
    r.setTitle(titel.value(0)).setAuthor(dm.FName1);
    r.setPage(QPageSize::A4, QPageLayout::Landscape).setMargins(8);
    report::Band& t = r.title();
    // The first line takes 8 and each further one 6: three lines give a height of 20, with the
    // second at 8 and the third at 14. The loop below uses the same numbers, so change both
    // together.
    t.height(8 + 6 * (titel.size() - 1));
    t.text({0, 0, 200, 8}, titel.value(0)).bold().size(14);
    for (int i = 1; i < titel.size(); ++i) t.text({0, 8.0 + 6 * (i - 1), 200, 6}, titel.at(i)).bold();
    t.text({200, 0, 0, 6}, QStringLiteral("Datum: ") + platform::dateText(heute)).align(Qt::AlignRight);
    r.columns({{QStringLiteral("AtrNrS"), QStringLiteral("Atr-Nr"), 35},
               {QStringLiteral("AtrArt"), QStringLiteral("Auftragsart"), 70},
               {QStringLiteral("LfdNr_VAKO001"), QStringLiteral("KdNr"), 18, report::Format::Text},
               {QStringLiteral("Ausf_Name1"), QStringLiteral("Mitarbeiter"), 60},
               {QStringLiteral("Ausf_LfdNr"), QStringLiteral("MA-Nr"), 18, report::Format::Text},
               {QStringLiteral("StartDatum"), QStringLiteral("Start"), 25, report::Format::Date},
               {QStringLiteral("EndDatumTats"), QStringLiteral("Ende-IST"), 25, report::Format::Date}});
    report::Band& f = r.pageFooter();
    f.height(6);
    f.pageNumber({0, 1, 0, 5}).size(8).align(Qt::AlignRight);
    r.setRows(rows);
    return r;
}

} // namespace orders
