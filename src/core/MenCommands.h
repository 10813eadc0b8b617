#pragma once
#include <QString>
#include <QVariantList>
#include <functional>
#include <initializer_list>
#include <vector>

#include "core/MenShared.h"
#include "core/WindowRegistry.h"

class QWidget;

namespace core {

struct TDataModule01;

// One step of a main-menu command, run in the order listed.
struct Step {
    enum Kind {
        Right,            // Funktions_Zugriff(text); a refusal ends the command (text2: a second warning)
        Reset,            // Gl_ObjLfdNr := 0, Gl_ParentLfdNr := 0
        Assign,           // tenant mode: Kunden_Zuordnung("K"); false ends the command
        AssignIfNone,     // the same, only without an active customer
        AssignIfNoneSoft, // the same, but a cancelled search does not end the command
        Panel,            // Versorg_KundenPanel
        Refuse, Note, Divert,
        DivertBelow9,     // divert only for access levels below 9
        TransferStrings,  // VuString1..4, 6, 9 emptied
        KarteiStrings,    // VuString2..4, 6, 9 emptied
        ClearAtrNrS,      // GlAtrNrS emptied
        ClearAtrNrSOrg,   // GlAtrNrS_Org emptied
        ClearCustomer,    // GlLfdNr001 := 0, GlKdNr emptied
        NoActiveCustomer, // GlLfdNr001 := 0, the panel reads "kein Kunde aktiv "
        Hint,             // the hint panel shows `text` while the window is created
        Confirm,          // warning with No/OK (`text`); No ends the command
        Warn,             // warning `text`, the command goes on
    };
    Kind kind;
    QString text = {};
    QString text2 = {};
};

struct MenuCommand {
    QString id;                 // the menu entry's caption
    std::vector<Step> steps;
    WindowCall call;            // empty className: nothing to open
    enum class After { Nothing, PanelPlain, PanelPlainThenFull, PanelPlainInTenantMode } after = After::Nothing;
    std::function<void(TDataModule01&)> action = {};   // work of a command that opens no window
    // Arguments that depend on what the steps chose (the customer of an assignment) or on what the caller holds
    // now (his document rights), taken when the window opens.
    std::function<QVariantList(TDataModule01&)> argsAtOpen = {};
    // The access level the command needs, judged from the caller's row as stored now when it runs (the
    // menus only hide what is out of reach; a command run by its id is refused all the same). 0: any level;
    // his account is judged all the same.
    int stufe = 0;
};

// Commands of `cmds` named in `ids` need level `stufe`.
void abStufe(std::vector<MenuCommand>& cmds, std::initializer_list<const char*> ids, int stufe);

const MenuCommand* findCommand(const std::vector<MenuCommand>& cmds, const QString& id);

// What the command runner needs of its window.
class MenuHost {
public:
    virtual ~MenuHost() = default;
    virtual QWidget* hostWidget() = 0;
    virtual void setKundenPanel(const QString& text) = 0;
    virtual void showHint(const QString& text) = 0;   // "" hides it
    virtual void runCommandById(const QString& id) = 0;   // the target of a divert
    virtual MenuKind menuKind() const = 0;
    // The window's own Kunden_Zuordnung; the playground variant unless the window says otherwise.
    virtual bool assignCustomer(TDataModule01& dm, QChar u_adrart);
};

// The playground window's assignment of the active customer (business window: see Kunden_Zuordnung_LQ).
bool Kunden_Zuordnung(TDataModule01& dm, MenuHost& host, QChar u_adrart);

// The main windows' entries open to a caller whose account does not count: ending the program, the change of
// user (his way out), the help and this workstation's configuration, which only show.
bool offenOhneKonto(const QString& id);

// The one judgement before any command of a main window (core::befehlVerweigert: the caller as he stands now,
// his account and the command's level `stufe`): false when he is refused, after telling him why.
bool befehlFreigegeben(TDataModule01& dm, const QString& id, int stufe = 0);

// Runs the steps and opens the window; false when the judgement refused the caller or a step ended the command.
bool runMenuCommand(TDataModule01& dm, MenuHost& host, const MenuCommand& cmd);

extern const QString kDivertTarget;   // "&Kunden-Bearbeitung"

// ---- pieces both command tables are built from ----

WindowCall windowCall(const char* className, const char* area, QStringList argNames = {}, QVariantList args = {});
extern const QStringList kKundenArgs;   // arguments of TFrm_Kunden: "OArt", "VArt", "Aufruf", "Kunde"
// "Zugriff:" warning after a refused right, for the user logged in.
QString noRightText(const TDataModule01& dm);
// Code-list administration of list `sa` (and code `abk`), behind right `right`.
MenuCommand abkCommand(const char* id, const char* right, const char* sa, const char* abk);
// Articles, chart of accounts and the address register under the id each window gives them.
MenuCommand artikelCommand(const char* id);
MenuCommand kontenCommand(const char* id);
MenuCommand adressenCommand(const char* id, const TDataModule01& dm);
// The entries alike in both windows: users, CSV import, documents, bookkeeping, company data, databases, test.
void appendSharedCommands(std::vector<MenuCommand>& cmds);
extern const QString kFrageMandantEinzelDB;   // the confirmation of "Mandant -> Einzel-DB"

// Before a customer search: no object, no parent, no inspection chosen.
void resetForAssignment(TDataModule01& dm);

} // namespace core
