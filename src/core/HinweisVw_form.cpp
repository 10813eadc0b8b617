/*
 * Shows the hint dialog and leaves its decisions to a HinweisVw object. A user action goes from
 * the widget's signal to rules_, and zeigen then copies the resulting texts, visibility and button
 * states back into the widgets. While zeigen writes texts, zeigt_ is set so that the signals this
 * raises are not taken for typing. Closing runs through reject, which may save first or keep the
 * window open.
 */
#include "core/HinweisVw_form.h"

#include "core/FeldBindung_form.h"
#include "core/UnivScreen.h"
#include "core/WindowRegistry.h"
#include "core/a_ZFkt_SPP_Hinweis.h"
#include "platform/MessageService.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace core {

using platform::MessageService;

// The hint is read while rules_ is initialised, before a widget exists. buildUi must run before
// zeigen, which uses the widget pointers without checking them.
TFrm_HinweisVw::TFrm_HinweisVw(TDataModule01& dm, int u_objnr, const QString& u_text, const QString& u_objekt, QWidget* AOwner)
    : QDialog(AOwner), rules_(dm, u_objnr, u_text) {
    setWindowTitle(QStringLiteral("Hinweis zu Objekt"));
    buildUi(u_objekt);
    zeigen();
    if (!rules_.uebernahmeSichtbar()) Memo1->setFocus();
    TA_UnivScreen::Scale(this, 768);
}

// The arguments are read by position; a missing one becomes 0 or an empty text. The dialog lives
// on the stack, so exec has to finish before the function returns its result.
void TFrm_HinweisVw::registerWindow() {
    WindowRegistry::add(QStringLiteral("TFrm_HinweisVw"), [](QWidget* parent, TDataModule01& dm, const QVariantList& args) {
        TFrm_HinweisVw f(dm, args.value(0).toInt(), args.value(1).toString(), args.value(2).toString(), parent);
        return f.exec();
    });
}

void TFrm_HinweisVw::buildUi(const QString& u_objekt) {
    auto* layout = new QVBoxLayout(this);
    auto button = [this](const char* name, const QString& text) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(QLatin1String(name));
        return b;
    };
    LblObjekt = new QLabel(u_objekt);
    LblObjekt->setObjectName(QStringLiteral("LblObjekt"));
    layout->addWidget(LblObjekt);

    layout->addWidget(new QLabel(QStringLiteral("Hinweis zum Objekt:")));
    Memo1 = new QPlainTextEdit;
    Memo1->setObjectName(QStringLiteral("Memo1"));
    layout->addWidget(Memo1);

    PHinweis2 = new QWidget;
    PHinweis2->setObjectName(QStringLiteral("PHinweis2"));
    auto* p2 = new QVBoxLayout(PHinweis2);
    p2->addWidget(new QLabel(QStringLiteral("neuer Hinweis:")));
    Memo2 = new QPlainTextEdit;
    Memo2->setObjectName(QStringLiteral("Memo2"));
    p2->addWidget(Memo2);
    p2->addWidget(new QLabel(QStringLiteral("(maximale Länge 100 Zeichen. Keine Zeilenumbrüche)")));
    layout->addWidget(PHinweis2);

    // The two buttons are laid out inside this panel, so hiding it in zeigen hides them too.
    PUebernahme = new QWidget;
    PUebernahme->setObjectName(QStringLiteral("PUebernahme"));
    auto* pu = new QHBoxLayout(PUebernahme);
    btnEintragen = button("btnEintragen", QStringLiteral("Neuen Hinweis eintragen"));
    btnHinzufuegen = button("btnHinzufuegen", QStringLiteral("Neuen Hinweis HINZUFÜGEN"));
    pu->addWidget(btnEintragen);
    pu->addWidget(btnHinzufuegen);
    layout->addWidget(PUebernahme);

    auto* nav = new QHBoxLayout;
    btnEnde = button("btnEnde", QStringLiteral("Ende"));
    btnSpeichern = button("btnSpeichern", QStringLiteral("SPEICHERN"));
    btnLoeschen = button("btnLoeschen", QStringLiteral("Löschen"));
    nav->addWidget(btnEnde);
    nav->addWidget(btnSpeichern);
    nav->addWidget(btnLoeschen);
    nav->addStretch();
    layout->addLayout(nav);

    // Key presses in these four widgets set the edited mark that speichern requires before it
    // stores an empty hint in place of an existing one.
    for (QWidget* w : {static_cast<QWidget*>(Memo1), static_cast<QWidget*>(Memo2), static_cast<QWidget*>(btnEintragen),
                       static_cast<QWidget*>(btnHinzufuegen)})
        w->installEventFilter(this);
    connect(Memo1, &QPlainTextEdit::textChanged, this, [this] {
        // Without this check the setPlainText in zeigen would come back as an edit by the user and
        // mark a freshly loaded hint as changed.
        if (zeigt_) return;
        rules_.memo1Geaendert(memoText(Memo1));
        zeigen();
    });
    // No zeigen here: a change of the proposal affects no button and no visibility.
    connect(Memo2, &QPlainTextEdit::textChanged, this, [this] {
        if (!zeigt_) rules_.memo2Geaendert(memoText(Memo2));
    });
    connect(btnEintragen, &QPushButton::clicked, this, [this] {
        rules_.eintragen();
        zeigen();
    });
    connect(btnHinzufuegen, &QPushButton::clicked, this, [this] {
        rules_.hinzufuegen();
        zeigen();
    });
    connect(btnSpeichern, &QPushButton::clicked, this, [this] {
        // The result is not needed: after a success zeigen finds both buttons disabled, after a
        // failure they stay as they were.
        rules_.speichern();
        zeigen();
    });
    connect(btnLoeschen, &QPushButton::clicked, this, [this] {
        rules_.loeschen();
        zeigen();
    });
    // reject is virtual, so the click reaches the override below with its question about unsaved
    // text.
    connect(btnEnde, &QPushButton::clicked, this, &QDialog::reject);
}

// "Ende", Escape and the close box: an unsaved hint is saved on "Ja"; a refused save has said why and keeps
// the window open. "Nein" drops it.
void TFrm_HinweisVw::reject() {
    // The order of the conditions matters: the question appears only for an unsaved hint, and
    // speichern runs only after a yes. Only a failed save enters the block and keeps the window
    // open.
    if (rules_.ungespeichert() && MessageService::confirm(HinweisVw::frageSpeichern()) && !rules_.speichern()) {
        zeigen();
        return;
    }
    QDialog::reject();
}

bool TFrm_HinweisVw::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        rules_.tasteGedrueckt();
        // at most 100 characters are typed into the hint
        const auto* key = static_cast<QKeyEvent*>(event);
        // Only printable keys are stopped, so Backspace and the arrow keys still work in a full
        // field. With a selection the key passes, since it replaces text. At kHinweisLaenge
        // characters the key is swallowed; with one fewer it is let through.
        if (watched == Memo1 && !key->text().isEmpty() && key->text().at(0).isPrint() &&
            !Memo1->textCursor().hasSelection() && Memo1->toPlainText().size() >= kHinweisLaenge)
            return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TFrm_HinweisVw::zeigen() {
    zeigt_ = true;
    // Written only when different: setPlainText puts the cursor back to the start and clears the
    // undo history, which would disturb the user at each typed letter.
    if (memoText(Memo1) != rules_.memo1()) Memo1->setPlainText(rules_.memo1());
    if (memoText(Memo2) != rules_.memo2()) Memo2->setPlainText(rules_.memo2());
    zeigt_ = false;
    PHinweis2->setVisible(rules_.uebernahmeSichtbar());
    PUebernahme->setVisible(rules_.uebernahmeSichtbar());
    btnSpeichern->setEnabled(rules_.speichernAktiv());
    btnLoeschen->setEnabled(rules_.loeschenAktiv());
}

} // namespace core
