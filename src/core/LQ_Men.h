#pragma once
#include <QDate>
#include <QString>
#include <array>
#include <vector>

#include "core/MenCommands.h"
#include "core/MenShared.h"

namespace core {

struct TDataModule01;

// "VEREIN_001": the club look of the business window (no order tile, no map button).
bool isVereinDatabase(const TDataModule01& dm);

// What the business main window releases for the logged-in user (level, tenant mode, database).
struct LqMenuRelease : MenuRelease {
    bool terminPictures = false;      // ImgAtrTerminierung and ImgVorlageTermine on the record-card and order tiles
    bool showObjekteStamm = false;
    bool gefaehrdungEnabled = false;  // hidden in any case
};
LqMenuRelease LQ_Menu_Freigabe(const TDataModule01& dm);

// The configuration panel: server and database.
QString lqKonfText(const TDataModule01& dm);

// The business window's side of the command runner: its own customer assignment and the flag that the
// user left the contact search with "Neu".
class LqMenuHost : public virtual MenuHost {
public:
    bool assignCustomer(TDataModule01& dm, QChar u_adrart) override;
    MenuKind menuKind() const override { return MenuKind::Business; }
    bool b_neu = false;
};

// The business window's Kunden_Zuordnung: asks whenever tenant mode is on, offers "Neu" in the search.
bool Kunden_Zuordnung_LQ(TDataModule01& dm, MenuHost& host, QChar u_adrart, bool& b_neu);

// The command table of the business window. Ids are the menu captions; tiles use the id of the entry they
// stand for, "PFkt8" the contacts tile, "&Karteikarte|" + the picture's name the record-card pictures.
std::vector<MenuCommand> lqCommands(const TDataModule01& dm, const QDate& today = QDate::currentDate());

// The customer tile "KUNDEN-VW": false when nothing opened.
bool PFkt1Click(TDataModule01& dm, LqMenuHost& host);

// "Mandant -> Einzel-DB": copies the table VAKO033 of the template database into the test database and
// tells the user how it went.
bool Mandant_EinzelDB(TDataModule01& dm, const QString& source = QStringLiteral("VAKO_98"), const QString& target = QStringLiteral("TEST_DB"));

// "Beenden": asks, then backs the database up without a further question when data was changed by a user
// below level 99. True when the window is to close (also after a failed backup).
bool BtnEnde_LQ(TDataModule01& dm, const std::function<void(const QString&)>& showHint = {});

} // namespace core
