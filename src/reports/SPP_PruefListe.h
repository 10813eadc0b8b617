#pragma once
#include "db/Connection.h"
#include "report/Layout.h"
#include "report/Report.h"
#include "reports/SPP_Bericht.h"

#include <QChar>
#include <QDateTime>
#include <QHash>
#include <QImage>
#include <QString>

namespace core { struct TDataModule01; }

// The checklist of a playground (kind 'P': a form to take along, with boxes for the result and lines for
// remarks) and its inventory list (kind 'O': what is recorded of the playground and each object, costs,
// general data, sign and sand areas). Widget-free like the report form: the print run shows, prints or
// writes what is laid out here.
namespace reports {

// "Status:" of the inventory: 0 "> ungeprüft <", 1 "> o.B. <", else "> class <".
QString pruefErgebnisText(int fehlerklasse);
// A date field as the inventory prints it: "dd.mm.yyyy" when set and after 01.01.1950, else "".
QString datumNach1950(const QVariant& v);
// The cost memo of an object from its VAKO015 rows.
QString kostenText(const db::Rows& kosten);
// The general-data memo of a playground from its VAKO016 row.
QString allgemeineDaten(const db::Row& allg);
// An object whose designation contains "sand" in any case gets the sand-area block.
bool istSandflaeche(const QString& bezeichnung);

// The sand-area block of an object.
struct Sandflaeche {
    QString abmasse = QStringLiteral("k.A."), flaeche, volumen, gewicht, maschinell, bemerkung;
};
// The sand data of `objekte` from their VAKO018 lines, one query. Throws db::DbError.
QHash<int, Sandflaeche> sandflaechen(core::TDataModule01& dm, const QList<int>& objekte);

class TFrmSPP_PruefListe {
public:
    // `rows`: the playground row (ObjektArt 1) and its objects as the report request selects them.
    TFrmSPP_PruefListe(core::TDataModule01& dm, db::Rows rows, QChar u_vart, const QString& u_prf_dat_von, const QString& u_prf_dat_bis,
                       const QString& u_atrnr, const QString& u_part, int u_objekt_nr,
                       const QDateTime& jetzt = QDateTime::currentDateTime());

    const db::Rows& zeilen() const { return rows_; }
    QChar art() const { return vart_; }
    report::Document dokument();
    // The PDF's name (no folder, no extension) by the report file name rule of kind 'P' or 'O'.
    QString dateiName(const QDateTime& zeit) const;
    bool pdfSchreiben(const platform::DateiImOrdner& ziel, QString* fehler = nullptr);
    QString titel() const { return QStringLiteral("Prüfliste"); }
    QString autor() const { return QStringLiteral("Quorvik|Spielplatz"); }

    bool b_pdf = false;
    bool hoheBildqualitaet = false;   // pictures at their own size, stored without loss
    bool b_buchen = false;
    QString s_atrnr, s_part;

    struct Kopf {
        QString titel1, titel2, titel3, titel4, platzNr, strasse, ort, listenNr, sppIdent;
        QString platzName, platzIdent, platzStandort, platzBildNr;
    } kopf;
    QString s_logoname;

private:
    void einrichten();
    void nachschlagen();
    void aufbauen();
    QImage bild(const QString& datei);
    db::Row stamm(const db::Row& r) const;

    core::TDataModule01& dm_;
    QChar vart_;
    QString von_, bis_;
    int objektNr_;
    QDateTime jetzt_;
    db::Rows rows_;
    bool aufgebaut_ = false;
    report::Report report_;
    BildVerzeichnis bilder_;
    QHash<QString, QImage> decodiert_;
    QHash<int, db::Row> stamm_;          // object -> its VAKO010 row
    QHash<int, QString> kosten_;         // object -> cost memo
    QHash<int, Sandflaeche> sand_;
    QString allgemein_, schild_;
    bool hatAllgemein_ = false;
};

// The checklist's picture box.
inline const QSizeF kListenBildBox{38, 28.5};

} // namespace reports
