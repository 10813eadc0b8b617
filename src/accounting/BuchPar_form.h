#pragma once
#include <QDialog>
#include <QHash>
#include <QList>

#include "accounting/BuchPar.h"
#include "core/TableDataset.h"

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabBar;
class QTabWidget;

namespace core { struct TDataModule01; }

namespace accounting {

inline const QString kBuchParWindow = QStringLiteral("TFrmBuchPar");

// "Parameter Buchhaltung": the invoice, dunning and offer texts, the standard accounts and the printers
// of this workstation, each page read and saved as one group of the parameter store.
class TFrmBuchPar : public QDialog {
    Q_OBJECT
public:
    explicit TFrmBuchPar(core::TDataModule01& dm, QWidget* AOwner = nullptr);
    static void registerWindow();

    enum Seite { Rechnung, Mahnung, Angebot, Konten, Drucker };

    // After the print dialog of a printer row: the chosen printer and its settings (bin -1: none reported).
    void druckerGewaehlt(int zeile, const QString& name, int bin, const QString& binName, int duplex);

protected:
    void reject() override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    struct DruckerZeile {
        QString gruppe;
        QLineEdit *name = nullptr, *position = nullptr, *einzug = nullptr, *einzugName = nullptr, *duplex = nullptr,
                  *orientation = nullptr;
        QPushButton* waehlen = nullptr;
        bool geaendert = false;
    };

    void buildUi();
    QWidget* rechnungsSeite();
    QWidget* mahnSeite();
    QWidget* angebotsSeite();
    QWidget* kontenSeite();
    QWidget* druckerSeite();
    QLineEdit* zeile(const QString& name, int maxLen = 0);
    QPlainTextEdit* text(const QString& name, int maxLen = 1000);
    QStringList namenDerSeite(int seite) const;
    QString gruppeDerSeite(int seite) const;
    QString wertVon(const QString& name) const;
    void setzeWert(const QString& name, const QString& wert);
    void hinweis(const QString& text);

    void ladeSeite(int seite);
    void ladeDrucker();
    void setzeBearbeiten(bool ja);
    void aendern();
    void speichern();
    void loeschen();
    void abbruch();
    bool verwerfenErlaubt(int seite);
    void einstellungenSetzen();
    void waehleDrucker(int zeile);
    void kontoLabel(const QString& name);
    void meldeGespeicherteMaengel(const StandardKonten& k);
    void pruefeGanzzahl(QLineEdit* e, const QString& meldung);
    bool darfSchliessen();

    core::TDataModule01& dm_;
    BuchParameter par_;
    bool geaendert_ = false, laden_ = false;
    int mahnStufe_ = 1;
    int seite_ = Rechnung;   // the page whose values the fields hold

    QLabel *PnlHinweis = nullptr, *LblDruckerTitel = nullptr;
    QTabWidget* PageControl1 = nullptr;
    QTabBar* TabMahn = nullptr;
    QPushButton *BtnEnde = nullptr, *BtnAendern = nullptr, *BtnSpeichern = nullptr, *BtnLoeschen = nullptr,
                *BtnAbbruch = nullptr, *BtnEinstellungen = nullptr;
    QHash<QString, QWidget*> felder_;
    QHash<QString, QLabel*> kontoLabels_;
    core::GelesenerSatz gelesen_;   // the page's parameters as read, by the names of its fields
    QList<DruckerZeile> drucker_;
};

} // namespace accounting
