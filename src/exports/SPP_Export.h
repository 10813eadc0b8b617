#pragma once
#include <QString>
#include <QStringList>
#include <functional>

namespace core { struct TDataModule01; struct GridQuery; }

// The hand-over database: the active customer's object data copied into a database of its own, which
// another system takes over, each step logged in the protocol table VAKO081.
namespace exports {

struct ExportTabelle {
    const char* tabelle;
    const char* label;
};
// The tables copied, in this order, with the label of their messages.
extern const ExportTabelle kExportTabellen[5];

// "VAKO_" + customer + "_E" or "_Z" + workstation: VAKO_17_Z3, VAKO_0_E12.
QString uebergabeDatenbank(const core::TDataModule01& dm);

// The protocol rows of VAKO081, newest first, for the window's grid.
core::GridQuery protokollAbfrage();

class SPP_Export {
public:
    // `memo` receives each line as the message memo shows it.
    SPP_Export(core::TDataModule01& dm, std::function<void(const QString&)> memo);

    void Vorlauf() { ok_ = true; }
    // Copies the tenant's rows, and in client mode only the active customer's, into the hand-over
    // database in one transaction. The database is built under a provisional name and takes its real
    // name only once every table is in, so a failed export leaves the earlier hand-over database as it
    // was and no half one. True when the end line reads "ENDE".
    bool BtnStartClick();
    bool ok() const { return ok_; }

    // A message: code 0 no status, 1 "ok", 9 "FEHLER"; `zeile` writes a VAKO081 row as well.
    void Meldung(const QString& text, int code, bool zeile);

private:
    bool kopieren(const QString& ziel, QStringList& fehlgeschlagen);

    core::TDataModule01& dm_;
    std::function<void(const QString&)> memo_;
    bool ok_ = true;
};

} // namespace exports
