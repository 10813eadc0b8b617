#pragma once
#include "db/Connection.h"
#include "report/Layout.h"
#include "report/Report.h"
#include "reports/SPP_Bericht.h"

#include <QChar>
#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QImage>
#include <QString>
#include <QStringList>
#include <QVariantMap>

namespace core { struct TDataModule01; }

// The lists of the report form: the defect list (kinds 'M' and 'B' with the current class, 'F' with the
// class as found, the inspector and the remark), the citizen-report list, the care list and the special
// inspection list. Widget-free like the inspection report: the window (SPP_Bericht_form.h) shows, prints
// or writes what is laid out here.
namespace reports {

// The list number of the title: year, month and day of `tag` in two digits each and ".001" ("221210.001");
// the page header's: "/ 2212.10.001".
QString listenNummer(const QDate& tag);
QString listenNummerKopf(const QDate& tag);
// "05.03.22/4711": day and month, the two year digits, "/", the finding's number.
QString datumJahrUndNummer(const QDate& pruefDatum, const QString& nr);
// The defect list's hint when the object has further findings in the order (count of them all).
QString weitereBefundeListe(int anzahl);
// The memo of a defect list row: long text, hint, and for kind 'F' inspector, remark and correction.
QString maengelMemo(const db::Row& zeile, QChar art, int anzahl);
// The period of the citizen-report list: "von", "von bis bis", "bis bis" or "".
QString zeitraumText(const QString& von, const QString& bis);
// "insgesamt 1 Objekt", "insgesamt 12 Objekte".
QString objektAnzahlText(int n);
// The site address line of the care and special lists from a VAKO012 row.
QString standortZeile(const db::Row& adresse);
// The reporting contact's three lines from a VAKO001 row; a missing contact: "keine Adressdaten erfasst!".
QStringList melderZeilen(const std::optional<db::Row>& kontakt);

// The playground of a finding row: PlatzNr as the request names it, else Gruppe, else the board's oGruppe.
int listenPlatzNr(const db::Row& r);

// The rows of a list when the caller hands in no query: only the tenant's (and in client mode the active
// customer's) rows, not deleted; the period counts whole days at both ends; playground `platz` (0: all).
// Defect lists and citizen reports are findings, the care list the objects of the playground, the special
// list the objects of the order `auftrag`. Throws db::DbError.
db::Rows listenZeilen(core::TDataModule01& dm, BerichtArt art, QChar vart, const QDate& von, const QDate& bis, int platz,
                      const QString& auftrag);

// The description lines of objects (VAKO018) as the care list prints them.
struct Beschreibung {
    bool maschinell = false, reinigungBekannt = false;
    QStringList ueberschriften, werte;   // side by side
    QString bemerkung;
};
// One query for all `objekte`; the first row of each kind per object counts. Throws db::DbError.
QHash<int, Beschreibung> beschreibungen(core::TDataModule01& dm, const QList<int>& objekte);

class TFrmSPP_Liste {
public:
    // u_Query: {"sql", "binds"}; empty: listenZeilen(). `art` is one of the four lists.
    TFrmSPP_Liste(core::TDataModule01& dm, const QVariantMap& u_Query, QChar u_vart, BerichtArt art, const QString& u_titel4,
                  const QString& u_prf_dat_von, const QString& u_prf_dat_bis, const QString& u_atrnr, int u_objekt_nr,
                  const QDateTime& jetzt = QDateTime::currentDateTime());
    TFrmSPP_Liste(core::TDataModule01& dm, db::Rows rows, QChar u_vart, BerichtArt art, const QString& u_titel4,
                  const QString& u_prf_dat_von, const QString& u_prf_dat_bis, const QString& u_atrnr, int u_objekt_nr,
                  const QDateTime& jetzt = QDateTime::currentDateTime());

    bool gelesen() const { return gelesen_; }
    const db::Rows& zeilen() const { return rows_; }
    BerichtArt art() const { return art_; }

    report::Document dokument();
    // The PDF's name (no folder, no extension) by the report file name rule of the list's kind.
    QString dateiName(const QDateTime& zeit) const;
    bool pdfSchreiben(const platform::DateiImOrdner& ziel, QString* fehler = nullptr);

    QString titel() const;
    QString autor() const;

    bool b_pdf = false;
    QString s_atrnr;
    bool hoheBildqualitaet = false;   // pictures at their own size, stored without loss

    // What the title band prints.
    struct Kopf {
        QString titel1, titel2, titel3, titel4;
        QString betreiber, strasse, ort;       // the customer's or own company's lines
        QString kopfName, kopfOrt, kopfNr;     // page header
        QString erstelltVon, befundDatum, zeitraum;
        QString auftraggeber, agStrasse, agOrt, agKontakt;   // care and special lists
        QString anzahl;
    } kopf;
    QString s_logoname;

private:
    void lesen(const QVariantMap& abfrage);
    void ordnen();
    void einrichten();
    void nachschlagen();
    void aufbauen();
    void aufbauenMaengel(report::Report& r);
    void aufbauenBuerger(report::Report& r);
    void aufbauenPflege(report::Report& r);
    void fussUndLegende(report::Report& r, bool legende);
    QImage bild(const QString& datei, const QSizeF& boxMm);
    void bilderVorladen();
    QString gruppe(const db::Row& r) const;

    core::TDataModule01& dm_;
    QChar vart_;
    BerichtArt art_;
    QString titel4_, von_, bis_;
    int objektNr_;
    QDateTime jetzt_;
    db::Rows rows_;
    bool gelesen_ = true;
    bool aufgebaut_ = false;
    report::Report report_;
    BildVerzeichnis bilder_;
    QHash<QString, QImage> decodiert_;
    QHash<int, db::Row> plaetze_;          // playground: LfdNr, ObjektIdNr, ObjektBezeichnung
    QHash<QString, int> anzahl_;           // "<object>|<order>" -> findings
    QHash<int, db::Row> kontakte_;         // reporting contacts
    QHash<int, QString> standorte_;        // playground -> site address line
    QHash<int, Beschreibung> beschreibung_;
    QString letztesBild1_, letztesBild2_;
    QString bild1_, bild2_;
};

extern const QString kKeineListenZeilen;

} // namespace reports
