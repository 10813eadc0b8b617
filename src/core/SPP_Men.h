#pragma once
#include <QDate>
#include <QString>
#include <array>

#include "core/MenShared.h"

namespace core {

struct TDataModule01;

// What the playground main window releases for the logged-in user (menu profile, level, tenant mode).
struct SppMenuRelease : MenuRelease {
    bool aufgabenListeLabel = false;  // "AUFGABEN LISTEN" on PFkt6
    bool showDatenhandling = false, buchhaltungEnabled = false;
    bool btnNullVisible = false;
    bool singleCustomerActivated = false;   // tenant mode with exactly one permitted customer
};

// Release rules; sets b_check_atr/b_check_aufgaben as the window's unit state and, in tenant mode with one
// permitted customer, makes that customer the active one.
SppMenuRelease Menu_Freigabe(TDataModule01& dm, bool& b_check_atr, bool& b_check_aufgaben);

// Overdue main ("HU") and operational ("QU") inspections: number of playgrounds, and the label texts.
int overdueInspections(TDataModule01& dm, const QString& pruefArtKz, const QDate& today = QDate::currentDate());
QString overdueLabel(const QString& kind, int count);

// "letzte Anmeldung: " and the newest log-in time of any workstation.
QString lastLoginText(TDataModule01& dm);

} // namespace core

#include <vector>
#include "core/MenCommands.h"

namespace core {
// The command table of the playground window, built for the current state (arguments such as the active
// customer are taken at the moment of the click). Ids are the menu captions; tiles and markers use the id
// of the entry they stand for, monitoring variants "&Monitoring" + "|" + the control's name.
std::vector<MenuCommand> sppCommands(const TDataModule01& dm, const QDate& today = QDate::currentDate());
}
