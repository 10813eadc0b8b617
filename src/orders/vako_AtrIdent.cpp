/*
 * Supplies what the order selection shows and hands back, without touching a widget. An Auswahl
 * becomes the list query in SQL_VAKO061; the rows it yields are coloured by ZeilenStile and, once
 * one is taken, turned by uebernehmen into an Ergebnis, which felder passes on as a map. These
 * consumers read columns by name, so the SELECT, the column lists and the row readers have to
 * change together. The active customer lives in the data module, and kundeGewaehlt hands a new
 * choice on to it.
 */
#include "orders/vako_AtrIdent.h"
#include "orders/vako_AtrVw.h"

#include "core/KundenDaten.h"
#include "core/DataModule.h"
#include "core/KundIdentErg.h"
#include "core/KundenPanel.h"
#include "core/MenShared.h"
#include "db/Conditions.h"
#include "db/Connection.h"
#include "db/Resolver.h"
#include "platform/DateText.h"

namespace orders::atrident {

// Builds the statement from fixed text and bound values, adding a condition only for a filter that
// is set. Columns the grid does not show, such as AtrKat or ExtDBNr, are selected because
// uebernehmen reads them.
core::GridQuery SQL_VAKO061(core::TDataModule01& dm, const Auswahl& a, const QDate& heute) {
    db::Connection& c = dm.db();
    // Both variants select the same columns; only the place of ANAG_Name1 differs, as it does in
    // spalten.
    const QString spaltenText =
        a.mandantenSystem
            ? QStringLiteral("TreeTitle,StartDatum,EndDatumPlan,ANAG_Name1,Ausf_Name1,AtrArt,AtrBezeichnung,")
            : QStringLiteral("TreeTitle,StartDatum,EndDatumPlan,Ausf_Name1,AtrArt,AtrBezeichnung,ANAG_Name1,");
    const QString sql = QStringLiteral("SELECT ") + spaltenText +
                        QStringLiteral("Status,AtrKat,AtrNrS,ExtAtrNrS,AtrArtKz,Mandant,LfdNr_VAKO001,LfdNr_VAKO005,AbrReNr,LfdNr,"
                                       "AtrNr,AtrJahr,StartDatumIST,Ausf_LfdNr,EndDatumTats,ExtDBNr,AtrOrgS FROM ") +
                        db::Resolver(c).table(QStringLiteral("VAKO061"));
    db::Conditions w(c.dialect());
    // Outside tenant mode the customer is ignored even when one is set.
    if (a.mandantenSystem && a.kunde > 0) w.equals(QStringLiteral("LfdNr_VAKO001"), a.kunde);
    if (a.ausfuehrender > 0) w.equals(QStringLiteral("Ausf_LfdNr"), a.ausfuehrender);
    w.likeCI(QStringLiteral("AtrKat"), QStringLiteral("S%"));
    // Only the presence of a character counts, not which one. Both bounds are exclusive, so 3 and
    // 99 themselves are left out.
    if (a.atrArt > QLatin1Char(' ')) w.add(QStringLiteral("AtrArtKz>? AND AtrArtKz<?"), {3, 99});
    if (!a.statusUnabhaengig) {
        // Compares the leading digit only: "0" becomes "0%" and finds "0 Inaktiv".
        const auto status = [](const char* erste) { return QString::fromLatin1(erste) + QLatin1Char('%'); };
        // An order with status "1..." but no actual start is found by '3', yet not by '2' or '5',
        // which also ask for StartDatumIST.
        switch (a.status.unicode()) {
        case '1': w.add(QStringLiteral("Status LIKE ?"), {status("0")}); break;
        case '2': w.add(QStringLiteral("Status LIKE ? AND StartDatumIST IS NOT NULL"), {status("1")}); break;
        case '3': w.add(QStringLiteral("Status LIKE ? OR Status LIKE ?"), {status("0"), status("1")}); break;
        case '4': w.add(QStringLiteral("Status LIKE ?"), {status("2")}); break;
        case '5':
            w.add(QStringLiteral("Status LIKE ? OR Status LIKE ?"), {status("1"), status("2")});
            w.notNull(QStringLiteral("StartDatumIST"));
            break;
        case '6': w.add(QStringLiteral("Status LIKE ?"), {status("8")}); break;
        default: break;
        }
        // The year is that of AtrJahr, not of the planned start: an order with AtrJahr 2024 that
        // starts in January 2025 is not listed in 2025 unless the list is status-independent.
        w.equals(QStringLiteral("AtrJahr"), heute.year());
    }
    return {sql + w.where(), w.binds(), QStringLiteral("StartDatum DESC, AtrNrS DESC, AtrArt, Ausf_Name1"), QStringLiteral("LfdNr"),
            QStringLiteral("LfdNr")};
}

QList<core::GridColumn> spalten(bool mandantenSystem) {
    using F = core::GridFormat;
    QList<core::GridColumn> s{{QStringLiteral("TreeTitle"), QStringLiteral("AtrNr"), mandantenSystem ? 15 : 10},
                              {QStringLiteral("StartDatum"), QStringLiteral("Start(Plan)"), 10, F::Date},
                              {QStringLiteral("EndDatumPlan"), QStringLiteral("Ende(Plan)"), 10, F::Date}};
    // The client's name is added either here or after the order kind, never twice.
    if (mandantenSystem) s.append({QStringLiteral("ANAG_Name1"), QStringLiteral("Auftraggeber"), 20});
    s.append({QStringLiteral("Ausf_Name1"), mandantenSystem ? QStringLiteral("Ausführend") : QStringLiteral("Ausf_Name1"), 20});
    s.append({QStringLiteral("AtrArt"), QStringLiteral("Atr-Art"), 20});
    if (!mandantenSystem) s.append({QStringLiteral("ANAG_Name1"), QStringLiteral("Auftraggeber"), 20});
    s.append({QStringLiteral("StartDatumIST"), QStringLiteral("Start(Ist)"), 10, F::Date});
    s.append({QStringLiteral("EndDatumTats"), QStringLiteral("End(Ist)"), 10, F::Date});
    return s;
}

QString anzahlText(int n) {
    if (n <= 0) return QStringLiteral("Kein Auftrag");
    if (n == 1) return QStringLiteral("1 Auftrag");
    return QString::number(n) + QStringLiteral(" Aufträge");
}

// For a single row; whoever styles many rows with the same settings can keep one ZeilenStile and
// save the column lookup.
ZeilenStil zeilenStil(const db::Row& row, int ausfuehrender, const QDate& heute) { return ZeilenStile(ausfuehrender, heute)(row); }

// The limit is yesterday. With `heute` 10.03. it is 09.03.: an unstarted order planned for 08.03.
// is overdue, one planned for 09.03. is not yet.
ZeilenStile::ZeilenStile(int ausfuehrender, const QDate& heute)
    : ausf_(ausfuehrender), grenze_(heute.addDays(-1)), grenzeIso_(grenze_.toString(Qt::ISODate)) {}

// The checks run from weak to strong, each later one overriding the colour before it: start dates,
// then status, then the actual end. An order with status "8..." and an end date is therefore
// green, not purple. Only a foreign executor comes first and ends the check.
ZeilenStil ZeilenStile::operator()(const db::Row& row) {
    // The positions found in the first row are used for all later ones, so one object must only
    // see rows of the same query.
    if (!bereit_) {
        ausfSp_ = row.indexOf(QStringLiteral("Ausf_LfdNr"));
        startIst_ = row.indexOf(QStringLiteral("StartDatumIST"));
        start_ = row.indexOf(QStringLiteral("StartDatum"));
        status_ = row.indexOf(QStringLiteral("Status"));
        endeIst_ = row.indexOf(QStringLiteral("EndDatumTats"));
        bereit_ = true;
    }
    if (ausf_ > 0 && row.value(ausfSp_).toInt() != ausf_) return {QColor(166, 202, 240), true};
    ZeilenStil s;
    static const QDate kAnfang(2000, 1, 1);
    static const QString kAnfangIso = kAnfang.toString(Qt::ISODate);
    const QVariant startIst = row.value(startIst_);
    // An actual start before 01.01.2000 counts as not started, just like a missing one.
    if (startIst.isNull() || vergleiche(startIst, kAnfang, kAnfangIso) < 0) {
        const QVariant start = row.value(start_);
        // Dark red when the planned start lies before the limit; blue otherwise, also without any
        // planned start.
        s.farbe = !start.isNull() && vergleiche(start, grenze_, grenzeIso_) < 0 ? QColor(128, 0, 0) : QColor(0, 0, 255);
    }
    const QString status = row.value(status_).toString();
    if (status.startsWith(QLatin1Char('3')) || status.startsWith(QLatin1Char('4'))) s = {QColor(255, 0, 0), true};
    else if (status.startsWith(QLatin1Char('8'))) s.farbe = QColor(128, 0, 128);
    const QVariant endeIst = row.value(endeIst_);
    // An empty text counts as no end date, the same as null.
    if (!endeIst.isNull() && !endeIst.toString().isEmpty()) s = {QColor(0, 128, 0), true};
    return s;
}

// VAKO010 is joined twice: o is the object named by the content row, g the playground it belongs
// to through Gruppe. The key is the content row's number, since the playground's own number
// repeats when an order holds it twice.
core::GridQuery SQL_VAKO051(core::TDataModule01& dm, const QString& atrNrS) {
    db::Connection& c = dm.db();
    const db::Resolver res(c);
    const QString t010 = res.table(QStringLiteral("VAKO010")), t051 = res.table(QStringLiteral("VAKO051"));
    return {QStringLiteral("SELECT g.ObjektKlasse AS ObjektKlasse, g.ObjektBezeichnung AS Platz, g.LfdNr AS lfdnr, a.AtrNrS AS AtrNrS, "
                           "a.LfdNr AS Zeile FROM ") +
                t010 + QStringLiteral(" o JOIN ") + t010 + QStringLiteral(" g ON o.Gruppe=g.LfdNr JOIN ") + t051 +
                QStringLiteral(" a ON o.LfdNr=a.LfdNr_VAKO010 WHERE o.Mandant=? AND o.ObjektArt=1 AND a.AtrNrS=?"),
            {dm.GlMandant.toInt(), atrNrS},
            QStringLiteral("Platz"),
            QStringLiteral("Zeile"),
            QStringLiteral("Zeile")};
}

// The count is part of the title, so the columns have to be set again after each query.
QList<core::GridColumn> platzSpalten(int anzahl) {
    return {{QStringLiteral("ObjektKlasse"), QStringLiteral("Kat."), 6}, {QStringLiteral("Platz"), platzTitel(anzahl), 30}};
}

// No condition: the whole staff table is offered, whatever the tenant.
core::GridQuery SQL_MA(core::TDataModule01& dm) {
    return {QStringLiteral("SELECT Name1,Name2,Mandant,LfdNr,PersonalNr FROM ") + db::Resolver(dm.db()).table(QStringLiteral("VAKO005")),
            {},
            QStringLiteral("Name1, Name2"),
            QStringLiteral("LfdNr"),
            QStringLiteral("LfdNr")};
}

QString platzTitel(int n) { return n == 1 ? QStringLiteral("1 Platz") : QString::number(n) + QStringLiteral(" Plätze"); }

// The keys are the contract with the window's caller and are case-sensitive; note the small
// "erg_EXTDBNR". The kind letter is passed as a string.
QVariantMap Ergebnis::felder() const {
    return {{QStringLiteral("Erg_LfdNrVAKO001"), Erg_LfdNrVAKO001}, {QStringLiteral("Erg_AtrNrI"), Erg_AtrNrI},
            {QStringLiteral("Erg_AtrJahr"), Erg_AtrJahr},           {QStringLiteral("Erg_LfdNr061"), Erg_LfdNr061},
            {QStringLiteral("Erg_AtrMANr"), Erg_AtrMANr},           {QStringLiteral("Erg_AtrArtKz"), Erg_AtrArtKz},
            {QStringLiteral("Erg_AtrStatus"), Erg_AtrStatus},       {QStringLiteral("Erg_Ausf"), Erg_Ausf},
            {QStringLiteral("Erg_AtrNrS"), Erg_AtrNrS},             {QStringLiteral("Erg_AtrNrS_Org"), Erg_AtrNrS_Org},
            {QStringLiteral("Erg_AtrBez"), Erg_AtrBez},             {QStringLiteral("Erg_AtrArt"), Erg_AtrArt},
            {QStringLiteral("erg_EXTDBNR"), erg_EXTDBNR},           {QStringLiteral("Erg_PrfArt"), QString(Erg_PrfArt)},
            {QStringLiteral("Erg_StartPLAN"), Erg_StartPLAN},       {QStringLiteral("Erg_StartIST"), Erg_StartIST},
            {QStringLiteral("Erg_EndePLAN"), Erg_EndePLAN},         {QStringLiteral("Erg_EndeIST"), Erg_EndeIST},
            {QStringLiteral("Erg_DauerAtr"), Erg_DauerAtr}};
}

QChar prfArt(int atrArtKz) {
    static const char buchstaben[] = "RQHBYWD";
    // The range check keeps the index within the seven letters; 7 would already hit the
    // terminating zero.
    return atrArtKz >= 0 && atrArtKz <= 6 ? QLatin1Char(buchstaben[atrArtKz]) : QLatin1Char(' ');
}

Ergebnis uebernehmen(const db::Row& r) {
    Ergebnis e;
    e.Erg_LfdNrVAKO001 = r.toInt(QStringLiteral("LfdNr_VAKO001"));
    e.Erg_AtrNrI = r.toInt(QStringLiteral("AtrNr"));
    e.Erg_AtrJahr = r.toInt(QStringLiteral("AtrJahr"));
    e.Erg_LfdNr061 = r.toInt(QStringLiteral("LfdNr"));
    e.Erg_AtrMANr = r.toInt(QStringLiteral("LfdNr_VAKO005"));
    e.Erg_AtrArtKz = r.toInt(QStringLiteral("AtrArtKz"));
    const QString status = r.str(QStringLiteral("Status"));
    // "3 ..." gives 3. An empty status gives 0 as well, so 0 alone does not prove a status "0...".
    e.Erg_AtrStatus = !status.isEmpty() && status.at(0).isDigit() ? status.at(0).digitValue() : 0;
    e.Erg_Ausf = r.str(QStringLiteral("Ausf_Name1"));
    e.Erg_AtrNrS = r.str(QStringLiteral("AtrNrS"));
    e.Erg_AtrNrS_Org = r.str(QStringLiteral("ExtAtrNrS"));
    e.Erg_AtrBez = r.str(QStringLiteral("AtrBezeichnung"));
    e.Erg_AtrArt = r.str(QStringLiteral("AtrArt"));
    e.erg_EXTDBNR = r.str(QStringLiteral("ExtDBNr"));
    e.Erg_PrfArt = prfArt(e.Erg_AtrArtKz);
    e.Erg_StartPLAN = platform::dateText(r.date(QStringLiteral("StartDatum")));
    e.Erg_StartIST = platform::dateText(r.date(QStringLiteral("StartDatumIST")));
    e.Erg_EndePLAN = platform::dateText(r.date(QStringLiteral("EndDatumPlan")));
    e.Erg_EndeIST = platform::dateText(r.date(QStringLiteral("EndDatumTats")));
    const QString kat = r.str(QStringLiteral("AtrKat")).trimmed();
    // 1 only for kind 0 together with one of the two spellings of the category; otherwise 0.
    e.Erg_DauerAtr = e.Erg_AtrArtKz == 0 && (kat == QLatin1String("SPP-RKD") || kat == QLatin1String("SPP_RKD"));
    return e;
}

QString eigeneDatenbankHinweis(const core::TDataModule01& dm) {
    // Outside tenant mode the text is empty without asking for the customer's database.
    if (dm.GlMandSys <= 0 || !core::eigeneKundenDatenbank(dm)) return {};
    return QStringLiteral("HINWEIS\r\n\r\nDie Objekt-Daten des Kunden\r\n ") + dm.GlKName1 + QStringLiteral("\r\n ") + dm.GlKName2 +
           QStringLiteral("\r\nbefinden sich in dessen eigener Datenbank.\r\n\r\n-> Daten sind nicht bearbeitbar!");
}

void kundeGewaehlt(core::TDataModule01& dm, const core::KundIdentErg& e) {
    if (e.Erg_LfdNr > 0) {
        core::takeCustomer(dm, e, e.Erg_ExtDBNr);
        return;
    }
    // After a cancelled search the panel shows the customer still active, or the placeholder when
    // there is none.
    core::zeigeKundenPanel(dm.GlLfdNr001 > 0 ? core::kundenPanelPlain(dm) : QStringLiteral("noch kein aktiver Kunde "));
}

} // namespace orders::atrident
