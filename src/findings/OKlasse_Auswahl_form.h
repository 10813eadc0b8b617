#pragma once
#include <QDialog>

#include "findings/OKlasse_Auswahl.h"

class QLineEdit;
class QListWidget;
class QPushButton;

namespace core { struct TDataModule01; }

namespace findings {

// "... suchen ...": a main class or sub-class of the object classes. u_klfdnr is accepted and unused;
// u_mitli hands back the main class and its sub-classes as lists too.
class TFrmOKlasse_Auswahl : public QDialog {
    Q_OBJECT
public:
    TFrmOKlasse_Auswahl(core::TDataModule01& dm, int u_klfdnr, bool u_mitli, QWidget* AOwner = nullptr);
    const OKlasseErgebnis& ergebnis() const { return erg_; }
    static void registerWindow();   // arguments "u_klfdnr", "u_mitli"

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    void leseHauptklassen();
    void hauptGewechselt();
    void uebernehmen();
    const db::Row* aktHaupt() const;
    const db::Row* aktUnter() const;

    core::TDataModule01& dm_;
    OKlasseAuswahl rules_;
    OKlasseErgebnis erg_;
    bool mitli_, alle_ = false, unterZuletzt_ = false;
    db::Rows haupt_, unter_;
    QLineEdit *EdSuch = nullptr, *EdHK = nullptr, *EdUK = nullptr;
    QListWidget *DBCGrid_OKlasse = nullptr, *DBCGrid_UKlasse = nullptr;
    QPushButton *BtnAlle = nullptr, *BtnSchliessen = nullptr, *BtnUebernehmen = nullptr;
};

} // namespace findings
