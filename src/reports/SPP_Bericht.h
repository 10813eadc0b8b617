#pragma once
#include "core/WriteResult.h"
#include "db/Connection.h"
#include "platform/DateiImOrdner.h"
#include "report/Layout.h"
#include "report/Report.h"

#include <QChar>
#include <QDateTime>
#include <QHash>
#include <QImage>
#include <QSet>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QVariantMap>
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class QPainter;

namespace core { struct TDataModule01; }

// The report form: the inspection report "Bericht" and the single-finding report "EinzelBefund" over the
// rows of the caller's list query, with the header data of the own company, customer, inspector and
// playground, and the object and finding pictures. Widget-free: screen preview and printer are the
// window's (SPP_Bericht_form.h); the PDF is written here.
namespace reports {

enum class BerichtArt { Bericht, EinzelBefund, MaengelListe, Buergermeldung, PflegeListe, SonderPruefListe, Andere };

// Which report a call prints: the report named by the caller, else by the kind letter: 'E' the finding
// editor's single-finding report, 'P' the inspection report, 'M' and 'F' the defect list, 'B' the
// citizen-report list, 'X' the care list, 'S' the special inspection list.
BerichtArt berichtArtAus(const QString& u_report, QChar u_vart);

// Picture files of the picture folder and the local picture folder, each read by one scan: the first file
// of a picture name ("S010_12.jpg", or with "_" and a suffix: "S010_12_02.jpg"), names compared without
// regard to case, an exact name before one with a suffix; the picture folder before the local one.
class BildVerzeichnis {
public:
    explicit BildVerzeichnis(const QString& ordner = {}, const QString& lokal = {});
    // Native folders in the order they are searched in.
    explicit BildVerzeichnis(const QStringList& ordner);
    QString datei(const QString& name) const;   // full path, empty when there is none
    int anzahl() const { return int(dateien_); }

private:
    void lesen(const QString& ordner);
    QHash<QString, QString> genau_, mitZusatz_;   // name -> full path
    qsizetype dateien_ = 0;
};
// The pictures of the reports, by the one rule of core/BildAblage.h: the folders of the objects'
// customers `kunden` (picture folder, then local folder), then where pictures were kept before: the active
// customer's subfolder "M<number>" and the folders themselves.
BildVerzeichnis berichtsBilder(const core::TDataModule01& dm, const QList<int>& kunden = {});
// The customers (LfdNr_VAKO001) of these objects, one query; none when they cannot be read.
QList<int> objektKunden(core::TDataModule01& dm, const QList<int>& objekte);
// The object numbers of rows in column `feld`, each once.
QList<int> objekteDerZeilen(const db::Rows& rows, const QString& feld);

// A picture decoded at the size it prints (at most 200 dpi for the box), not the camera's size;
// `ungekuerzt` (high picture quality): at the size it has. A file of the picture folders `ablagen`
// (core::bildAblagen) is read through that folder as opened (core::bildOeffnen).
QImage bildFuerBox(const QString& datei, const QSizeF& boxMm, bool ungekuerzt = false, const QStringList& ablagen = {});
// Several pictures decoded side by side at that size (decoding camera JPEGs is most of a report's time).
QHash<QString, QImage> bilderFuerBox(const QStringList& dateien, const QSizeF& boxMm, bool ungekuerzt = false,
                                     const QStringList& ablagen = {});
// The same on threads of their own, in the order of the files, while the caller goes on (lays the report
// out, paints its first pages); `bild` waits for one picture, `abholen` for all, and so does the destructor:
// no thread outlives its files.
class BilderVorab {
public:
    BilderVorab(QStringList dateien, const QSizeF& boxMm, bool ungekuerzt = false, QStringList ablagen = {});
    ~BilderVorab();
    BilderVorab(const BilderVorab&) = delete;
    BilderVorab& operator=(const BilderVorab&) = delete;
    // False when `datei` is not one of the files.
    bool bild(const QString& datei, QImage* out);
    QHash<QString, QImage> abholen();

private:
    void warten();
    QStringList dateien_, ablagen_;
    QSizeF box_;
    bool ungekuerzt_;
    std::vector<QImage> fertig_;
    std::vector<char> da_;
    std::mutex m_;
    std::condition_variable cv_;
    std::atomic<int> naechste_{0};
    std::vector<std::thread> helfer_;
};
// The photo files the inspection report of these rows prints (object and finding pictures), each once.
QStringList berichtsBildDateien(const db::Rows& rows, const BildVerzeichnis& bilder);
// The picture boxes of a finding row: 30.7 x 23.5 mm.
inline const QSizeF kBildBox{30.7, 23.5};
// A picture decoded once per run, however often the report prints it ("" gives no picture).
QImage bildAusCache(QHash<QString, QImage>& decodiert, const QString& datei, const QSizeF& boxMm, bool ungekuerzt = false,
                    const QStringList& ablagen = {});
// The tenant's findings of each object per order, "<object>|<order>" -> count, as the report's hint counts
// them (findings deleted before 2012 count); one grouped query.
QHash<QString, int> befundeJeObjektUndAuftrag(core::TDataModule01& dm, const QList<int>& objekte);

// The texts of the title band and page header.
struct Kopfdaten {
    QString titel1, titel2, titel3, titel4;
    QString platzNr;          // "Spielplatz-Nr: " + ident
    QString strasse, ort;     // site address of the playground
    QString kundenIdent;
    QString pruefer;          // s_ma_name
    QString pruefDatum;
    QString bewertung;        // k_status
    QString berichtNr;        // inspection report: "yyMM.dd.001"; single-finding: "yyMMdd.<register number>"
};

// Playground ident as printed: a leading "$" and the character after it go when the ident is longer than two.
QString identOhneDollar(const QString& ident);
// Inspection kind line of the single-finding report by Befund_Art.
QString kontrollart(const QString& befundArt);
// "05.03./4711": day and month of the inspection date, "/", the finding's number.
QString datumUndNummer(const QDate& pruefDatum, const QString& lfdNr);
// The hint below a finding's text when its object has further findings in the order (count of them all).
QString weitereBefundeHinweis(int anzahl);

class TFrmSPP_Bericht {
public:
    // The arguments as the callers hand them (u_Query: {"sql", "binds"}; empty: the findings of playground
    // u_objekt_nr in the period).
    TFrmSPP_Bericht(core::TDataModule01& dm, const QVariantMap& u_Query, QChar u_vart, const QString& u_titel4,
                    const QString& u_prf_dat_von, const QString& u_prf_dat_bis, const QString& u_atrnr, int u_objekt_nr,
                    const QString& k_prfdatum, const QString& k_manr, const QString& k_status, BerichtArt art,
                    const QDateTime& jetzt = QDateTime::currentDateTime());
    // With rows handed in directly; `bilder`: the picture folders as a run has read them once, else read here.
    TFrmSPP_Bericht(core::TDataModule01& dm, db::Rows rows, QChar u_vart, const QString& u_atrnr, int u_objekt_nr,
                    const QString& k_prfdatum, const QString& k_manr, const QString& k_status, BerichtArt art,
                    const QDateTime& jetzt = QDateTime::currentDateTime(), const BildVerzeichnis* bilder = nullptr);

    // False after the message when the rows could not be read.
    bool gelesen() const { return gelesen_; }
    const db::Rows& zeilen() const { return rows_; }
    BerichtArt art() const { return art_; }

    // The report laid out for any output.
    report::Document dokument();

    // The name of the PDF (no folder, no extension), by the report file name rule at `zeit`.
    QString dateiName(const QDateTime& zeit) const;

    // The single-finding report draws its number from the register: its row is inserted now, named by the
    // file it will be; the printed number is "yyMMdd." and that row's number. Inspection reports are
    // registered by their booking and need no row here.
    core::WriteResult nummerZiehen(const QString& dateiName);
    // A run that produced nothing gives its register row back.
    void nummerZurueckgeben();

    // The photos of these rows as a run began to decode them (berichtsBildDateien) while it wrote the
    // playground before; the report then decodes none itself.
    void bilderUebernehmen(std::unique_ptr<BilderVorab> bilder) { vorab_ = std::move(bilder); }

    // Writes the PDF `ziel` (complete or not at all) through its folder as opened. False with the reason.
    bool pdfSchreiben(const platform::DateiImOrdner& ziel, QString* fehler = nullptr);

    // After output (Part results): a PDF copy is wanted; the inspection report may be booked.
    bool b_pdf = false;
    bool b_buchen = false;
    QString s_atrnr;
    int i_lfdnr052 = 0;
    // "Hohe Bildqualität ausgeben": pictures at their own size, stored without loss; set before output.
    bool hoheBildqualitaet = false;       // the single-finding report's register row

    Kopfdaten kopf;
    QString s_logoname;
    QString spp_lfdnr, spp_name, spp_identnr, spp_standort, spp_ort, s_ma_name, spp_manr;
    QString titel() const;    // "Prüfbericht"
    QString autor() const { return QStringLiteral("Quorvik|Spielplatz"); }

private:
    void lesen(const QVariantMap& abfrage, const QString& von, const QString& bis);
    void einrichten(const QString& k_prfdatum, const QString& k_manr, const QString& k_status, const BildVerzeichnis* bilder = nullptr);
    void lies_KundenDaten();
    void lies_MADaten(int nr);
    void lies_SPPDaten(int nr);
    void objekt_AdrDaten(int nr);
    void lies_KopfDaten();
    void nachschlagen();      // objects, finding counts: one query each
    void aufbauen();
    QImage bild(const QString& datei, const QSizeF& boxMm);
    void bildZeichnen(QPainter& p, const QRectF& boxMm, const QString& datei);
    void bilderVorladen();

    core::TDataModule01& dm_;
    QChar vart_;
    int objektNr_;
    BerichtArt art_;
    QDateTime jetzt_;
    db::Rows rows_;
    bool gelesen_ = true;
    bool aufgebaut_ = false;
    report::Report report_;
    BildVerzeichnis bilder_;
    QHash<QString, QImage> decodiert_;
    std::unique_ptr<BilderVorab> vorab_;   // the photos still decoding while the report is laid out
    QHash<int, db::Row> objekte_;
    QHash<QString, int> anzahl_;    // "<object>|<order>" -> findings
    QString letztesBildO_, letztesBildB_;
    QString bildO_, bildB_;         // the current row's pictures after the repetition rule
};

} // namespace reports
