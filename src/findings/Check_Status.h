#pragma once
#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QVariant>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

namespace core { struct TDataModule01; }

// The status check: re-rates the findings of active objects by their latest completion record, the objects
// by their findings and the playgrounds by their objects, writing each correction with AendKenn "chk".
// Every step is written to the "CS" protocol of the day.
namespace findings {

inline const QString kCheckStatusWindow = QStringLiteral("TFrm_Check_Status");
// The access level that runs the check (the object window offers it from there on).
inline constexpr int kStufeCheckStatus = 8;

extern const QString kCsPlaetzeLesenFehler;
extern const QString kCsObjekteLesenFehler;
extern const QString kCsBefundeLesenFehler;
extern const QString kCsErledigungenLesenFehler;
extern const QString kCsBefundSchreibFehler;
extern const QString kCsObjektSchreibFehler;
extern const QString kCsAbbruchFrage;

struct CheckPlatz {
    int lfdnr = 0;
    QString titel;   // TreeTitle
};

// The object row met last: its number and name, its row among its playground's rows.
struct CheckObjekt {
    int lfdnr = 0;
    QString titel;
    int zeile = 0, zeilen = 0;
};

// A finding's class by its latest completion record.
struct BefundKorrektur {
    int befund = 0, objekt = 0, klasse = 0;
    QVariant datum;   // the record's Erl_Dat
};

struct CheckStatusZaehler {
    int platzanz = 0;                                // playgrounds of the run
    int chkplatz = 0, chkobjekt = 0;                 // examined
    int aendplatz = 0, aendobjekt = 0, aendbefund = 0;
    int fehobjekt = 0, fehbefund = 0;                // writes that failed
};

class CheckStatus {
public:
    explicit CheckStatus(core::TDataModule01& dm, const QDate& heute = QDate::currentDate());

    // Each protocol text as the window shows it: date and time, then the text.
    std::function<void(const QString&)> anzeige;
    // Playgrounds handed to the database in one go; each part is written in its own transaction.
    int teilGroesse = 50;

    // The active playgrounds (not deleted, not permanently removed), of the customer in client mode.
    // A failing read shows its error and gives none.
    QList<CheckPlatz> SQL_Plaetze();
    // The playground handed over, with its title when it can be read.
    CheckPlatz einPlatz(int lfdnr);

    // The run over `plaetze`: start texts, the parts, end texts. `nachTeil` runs after every part (the
    // window shows its counters and handles its events there); a stop asked for there ends the run before
    // the next part. A caller whose level as stored now is below kStufeCheckStatus is refused at the next
    // part, which then writes nothing, and the run ends.
    void Verarbeitung(const QList<CheckPlatz>& plaetze, const std::function<void()>& nachTeil = {});
    // The user's stop: its protocol text now, the run ends after the current part.
    void Abbruch();
    bool abgebrochen() const { return abbruch_; }

    const CheckStatusZaehler& zaehler() const { return z_; }
    const CheckPlatz& aktuell() const { return aktuell_; }
    const CheckObjekt& objekt() const { return objekt_; }

    // The folder of the protocol files.
    QString protokollOrdner() const;

private:
    void text(const QString& t);
    void schreibe();
    void letzteErledigungen();
    void teil(const QList<CheckPlatz>& plaetze);

    core::TDataModule01& dm_;
    QDate heute_;
    CheckStatusZaehler z_;
    CheckPlatz aktuell_;
    CheckObjekt objekt_;
    bool abbruch_ = false;
    QStringList puffer_;   // protocol texts not yet written
    QHash<int, QList<BefundKorrektur>> erledigungen_;   // by the object the record names
};

} // namespace findings
