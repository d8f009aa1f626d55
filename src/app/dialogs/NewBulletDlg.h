#pragma once
// CNewBulletDlg: the numbers a new bullet is made from: its name, the shot count, how long
// each fire press is held, the pause after each movement, the pull-down per shot and
// whether it fires continuously. The boxes keep to the session's rules while the user types.
#include <array>
#include <string>

#include "device/models/Bullet.h"
#include "panels/dialogs/SkinDlg.h"

class QLineEdit;

class CNewBulletDlg : public CSkinDlg {
    Q_OBJECT
public:
    static constexpr const char* kBackground = "msg_nr.png";
    enum : int { ID_NAME = 601, ID_SHOTS, ID_HOLD, ID_DELAY, ID_PULL, ID_CONTINUOUS };
    enum : int { FIELD_NAME = 0, FIELD_SHOTS, FIELD_HOLD, FIELD_DELAY, FIELD_PULL };

    explicit CNewBulletDlg(QWidget* pParent);

    // After OK: the typed name (empty: nothing to make) and the numbers as typed.
    const std::string& Name() const { return m_strName; }
    BulletRequest Request() const { return m_req; }

    QLineEdit* Field(int n) const { return m_aFields.at(size_t(n)); }
    CPngBtn* ContinuousBox() const { return m_pContinuous; }
    bool HintShown() const { return m_bHint; }

protected:
    void BuildControls() override;
    void PaintOver(QPainter& p) override;
    void OnOk() override;

private:
    static constexpr int kLabelL = 30, kFieldL = 250, kFieldR = 400, kTop = 40, kRowH = 25;

    void OnShotsEdited();
    void OnNameEdited(const QString& str);

    std::array<QLineEdit*, 5> m_aFields{};
    CPngBtn* m_pContinuous = nullptr;
    bool m_bHint = false;
    std::string m_strName;
    BulletRequest m_req{1, 10, 10, 10, false};
};
