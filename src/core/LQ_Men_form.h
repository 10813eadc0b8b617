/*
 * Declares the business edition's main window, which plugs into the shared menu machinery by
 * overriding its hooks and adds clickable labels of its own.
 */
#pragma once
#include "core/LQ_Men.h"
#include "core/Men_form.h"

namespace core {

struct TDataModule01;

// The main window of the business edition (databases "VEREIN_001" and "VAKO_001").
class TFrm_LQ_Men001 : public MainMenuBase, public LqMenuHost {
    Q_OBJECT
public:
    explicit TFrm_LQ_Men001(TDataModule01& dm, QWidget* parent = nullptr);

    void Menu_Freigabe() override;

protected:
    bool runOwn(const QString& id) override;
    QString helpFolder() const override;
    // Hands out the pointer as it stands: null until the label has been created, so callers must
    // not ask earlier.
    QLabel* userPanel() const override { return lblMitarbeiter; }
    // dm_ is inherited, not declared in this class.
    QString konfText() const override { return lqKonfText(dm_); }
    void beforeActivate() override;
    void afterActivate() override;
    void identifyCustomer() override;
    void beenden() override;

private:
    void buildCentral();
    QWidget* buildSidePanel();

    ClickLabel* ImgKKAchtung = nullptr;
    ClickLabel* ImgVorlageTermine = nullptr;
    ClickLabel* ImgAtrTerminierung = nullptr;
    ClickLabel* lblMitarbeiter = nullptr;
    ClickLabel* ImgQVXTitel = nullptr;
    QLabel* Img_HauptMen = nullptr;
};

} // namespace core
