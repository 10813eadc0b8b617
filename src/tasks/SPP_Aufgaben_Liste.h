#pragma once
#include "core/WriteResult.h"
#include "db/Connection.h"
#include "report/Layout.h"
#include "report/Report.h"

#include <QChar>
#include <QDateTime>
#include <QHash>
#include <QImage>
#include <QString>
#include <QStringList>

namespace core { struct TDataModule01; }

// The task list for contractors: a report over the tasks the request selected, grouped by trade, playground,
// object and finding, with its row in the list register (VAKO052) and the booking of its tasks.
namespace tasks {

// Part of a file name taken from a text: blanks, "-", "." and "/" go, and so does every character a file
// name cannot hold.
QString dateiNamensTeil(const QString& text);

// Names of one list, all made from the register number.
struct ListenNamen {
    QString stempel;    // "yyyyMMddHHmm" of the moment the list was begun
    QString atrNrS;     // "yyMMdd.<nr>", the order-number text
    QString basis;      // "AL_<tenant, 6 digits>_<nr>_<stempel>"
    QString voll;       // basis + "_" + trade (or the contractor's name when there is no trade)
    QString kennung;    // "AL.<nr>.<stempel>" in the heading
};
ListenNamen listenNamen(const QString& mandant, int nr, const QDateTime& zeit, const QString& gewerk, const QString& name);

extern const QString kRegisterFehler;       // a register statement failed
extern const QString kBuchenFehler;         // booking the tasks failed
extern const QString kObjektDatenFehler;
extern const QString kFirmenDatenFehler;
extern const QString kPdfFrageListe;        // after a screen run: also as PDF?
extern const QString kBuchenFrage;          // level 99 in mode 'A'

class TFrmSPP_Aufgaben_Liste {
public:
    // `aufgaben`: the rows of SQL_Aufgaben (the request's task query), the first one decides the list's name.
    // u_vart 'A': screen, PDF on request; 'P': PDF only. u_atrnr is kept and not used.
    TFrmSPP_Aufgaben_Liste(core::TDataModule01& dm, QChar u_vart, int u_sort, const QString& u_prf_dat_von,
                           const QString& u_prf_dat_bis, const QString& u_atrnr, int u_objekt_nr, db::Rows aufgaben,
                           const QDateTime& jetzt = QDateTime::currentDateTime());

    TFrmSPP_Aufgaben_Liste(const TFrmSPP_Aufgaben_Liste&) = delete;
    TFrmSPP_Aufgaben_Liste& operator=(const TFrmSPP_Aufgaben_Liste&) = delete;
    ~TFrmSPP_Aufgaben_Liste();

    // Inserts the list's register row "vor Druck"; its own number becomes the list number and makes the
    // names. Every mode gets number and names. The row is held as this run's until it is made final or
    // deleted (or this list goes): rows "vor Druck" of the tenant that no run holds any more (a run that
    // was stopped midway) are deleted first.
    core::WriteResult registrieren();

    // The whole list laid out (all trades), for the screen.
    report::Document dokument();
    // One PDF per trade into the customer's report folder (made when missing, held open for every file):
    // the first is "<full name>.pdf", the others carry their own trade. Returns the files written; `fehler`
    // names the first that failed.
    QStringList pdfSchreiben(QString* fehler = nullptr);

    // After a run with output: the register row becomes final and, with `buchen`, the list's tasks are
    // booked with today and the list number, all in one transaction.
    core::WriteResult abschliessen(bool buchen);
    // After a run without output: the list's own register row goes, nothing is booked.
    core::WriteResult verwerfen();

    // Whether the booking question is to be asked (a user of level 99 in mode 'A').
    bool buchenFragen() const;

    report::Report ppReport1;
    bool b_pdf = false;
    bool b_vako052 = false;
    int i_lfdnr052 = 0;
    QString s_aufg_atrnr, li_name, li_name_dru;
    ListenNamen namen;
    const db::Rows& aufgaben() const { return rows_; }

private:
    void loslassen();
    void aufbauen();
    QStringList titelZeilen(const db::Row& r) const;
    QString zeitraumZeile() const;
    QImage bild(const QString& name, int kunde);

    core::TDataModule01& dm_;
    QChar vart_;
    int sort_;
    QString von_, bis_;
    int objektNr_;
    db::Rows rows_;
    QDateTime jetzt_;
    QString gehalten_;   // the register table while this run holds its row i_lfdnr052
    QString firma1_, firma2_;
    QHash<QString, QImage> bilder_;   // each picture is read once per list
};

} // namespace tasks
