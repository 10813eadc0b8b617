#pragma once
#include <QChar>
#include <QColor>
#include <QDate>
#include <QString>
#include <QVariantMap>

#include "core/Grid.h"

namespace core { struct TDataModule01; struct KundIdentErg; }

// The order selection "Auftrags-Identifikation" (TFrm_AtrIdent): the inspection orders of this year as
// the caller asks (executor, status, kind; in tenant mode the customer), the playgrounds of the order
// under the cursor, and the order taken handed back in Erg_ fields.
namespace orders::atrident {

inline const QString kFenster = QStringLiteral("TFrm_AtrIdent");

// What the list is kept to.
struct Auswahl {
    bool mandantenSystem = false;
    int kunde = 0;               // tenant mode: the customer (0: every customer)
    int ausfuehrender = 0;       // akt_lfdnr005 (0: none)
    QChar status = QLatin1Char(' ');   // h_AtrStatus '1' .. '6', any other: no status condition
    QChar atrArt = QLatin1Char(' ');   // h_atrart: above the blank, kinds 4 to 98 only
    bool statusUnabhaengig = false;    // " Status-unabhängig": no status and no year condition
};

// The order list (SQL_VAKO061): inspection orders (category "S..."), of the year of `heute` unless
// status-independent, newest planned start first.
core::GridQuery SQL_VAKO061(core::TDataModule01& dm, const Auswahl& a, const QDate& heute = QDate::currentDate());
// Its columns in the order shown.
QList<core::GridColumn> spalten(bool mandantenSystem);
// "Kein Auftrag", "1 Auftrag", "<n> Aufträge".
QString anzahlText(int n);

// Colour and italics of a list row.
struct ZeilenStil {
    QColor farbe = Qt::black;
    bool kursiv = false;
};
ZeilenStil zeilenStil(const db::Row& row, int ausfuehrender, const QDate& heute = QDate::currentDate());
// The same for the rows of one list: the columns are looked up once, dates compared as text.
class ZeilenStile {
public:
    explicit ZeilenStile(int ausfuehrender, const QDate& heute = QDate::currentDate());
    ZeilenStil operator()(const db::Row& row);

private:
    int ausf_;
    QDate grenze_;
    QString grenzeIso_;
    bool bereit_ = false;
    int ausfSp_ = -1, startIst_ = -1, start_ = -1, status_ = -1, endeIst_ = -1;
};

// The playgrounds of an order (SQL_VAKO051), by name: ObjektKlasse, Platz, lfdnr, AtrNrS.
core::GridQuery SQL_VAKO051(core::TDataModule01& dm, const QString& atrNrS);
QList<core::GridColumn> platzSpalten(int anzahl);
// The staff to filter by: Name1, Name2, Mandant, LfdNr, PersonalNr, by name.
core::GridQuery SQL_MA(core::TDataModule01& dm);
// Title of the name column: "1 Platz", "<n> Plätze".
QString platzTitel(int n);

// The order taken.
struct Ergebnis {
    int Erg_LfdNrVAKO001 = 0, Erg_AtrNrI = 0, Erg_AtrJahr = 0, Erg_LfdNr061 = 0, Erg_AtrMANr = 0, Erg_AtrArtKz = 0;
    int Erg_AtrStatus = 0;   // first character of the status as a number, 0 when it is none
    QString Erg_Ausf, Erg_AtrNrS, Erg_AtrNrS_Org, Erg_AtrBez, Erg_AtrArt, erg_EXTDBNR;
    QChar Erg_PrfArt = QLatin1Char(' ');
    QString Erg_StartPLAN, Erg_StartIST, Erg_EndePLAN, Erg_EndeIST;   // "dd.mm.yyyy", "" without a date
    int Erg_DauerAtr = 0;
    // The fields by name, for core::WindowResult.
    QVariantMap felder() const;
};
// Inspection kind letter of an order kind: 0 'R', 1 'Q', 2 'H', 3 'B', 4 'Y', 5 'W', 6 'D', others ' '.
QChar prfArt(int atrArtKz);
// The results from a row of the list ("Übernehmen").
Ergebnis uebernehmen(const db::Row& row);
// The note shown before an order is taken while the active customer keeps its objects in its own
// database (tenant mode); "" when none is due.
QString eigeneDatenbankHinweis(const core::TDataModule01& dm);

// "Such": the contact chosen becomes the active customer (core::takeCustomer, the main window follows).
// A cancelled search (Erg_LfdNr 0) leaves the active customer as it was; the main window shows it again.
void kundeGewaehlt(core::TDataModule01& dm, const core::KundIdentErg& e);

} // namespace orders::atrident
