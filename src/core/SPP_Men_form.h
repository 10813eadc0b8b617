/*
 * Declares a main window that specialises MainMenuBase: code holding the base reaches it through
 * the overridden virtual methods, while its helpers and label pointers stay private. Its labels
 * start as null, and userPanel() hands one of them out, so that result depends on the label having
 * been created first.
 */
#pragma once
#include "core/Men_form.h"
#include "core/SPP_Men.h"


namespace core {

// A forward declaration is enough here because the constructor takes only a reference; code that
// uses its members needs the full definition.
struct TDataModule01;

// The main window of the playground edition.
class TFrm_SPP_Men001 : public MainMenuBase {
    Q_OBJECT
public:
    explicit TFrm_SPP_Men001(TDataModule01& dm, QWidget* parent = nullptr);

    MenuKind menuKind() const override { return MenuKind::Playground; }
    void Menu_Freigabe() override;
    QLabel* marker(const QString& name) const;
    // Maximised: back to normal with a border. Otherwise onto the second monitor where there is one,
    // without a border, maximised.
    void ToggleWindowState();

protected:
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    bool runOwn(const QString& id) override;
    QString helpFolder() const override;
    // Returns null until PMitarbeiter is set. The implicit conversion to QLabel* needs the full
    // definition of ClickLabel at this point.
    QLabel* userPanel() const override { return PMitarbeiter; }
    void beforeActivate() override;
    void afterActivate() override;
    void afterReLogin() override;
    void identifyCustomer() override;
    void beenden() override;

private:
    void buildCentral();
    QWidget* buildSidePanel();
    void Check_Ueberfaellig();
    void zeigListe(const QString& filter);
    void toggleProtokoll();
    void MoveTo2ndMonitor();

    bool b_check_atr = false;
    bool b_check_aufgaben = false;
    QLabel* lblaufgabenliste = nullptr;
    ClickLabel* IMGAtrAchtung = nullptr;
    ClickLabel* ImgAufgabenAchtung = nullptr;
    ClickLabel* ImgKKAchtung = nullptr;
    ClickLabel* lblUeberfaellig_hu = nullptr;
    ClickLabel* lblUeberfaellig_qu = nullptr;
    ClickLabel* PMitarbeiter = nullptr;
    QLabel* lbllastaus = nullptr;
    ClickLabel* PInfo = nullptr;
    ClickLabel* PProtokollierung = nullptr;
};

} // namespace core
