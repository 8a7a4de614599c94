/*
 * The captions are the switch state: F03Click and M_showClick compare the current caption to pick
 * the new state, and checkChanged rewrites F03's caption so that it names the opposite action.
 */
#include "pickup/pickupswitches.h"

PickupSwitches::CheckChange PickupSwitches::checkChanged(bool ticked)
{
    if (ticked) {
        m_f03 = kF03Off.toString();
        return {false, kTickedColour.toString()};
    }
    m_f03 = kF03On.toString();
    return {true, kClearedColour.toString()};
}

bool PickupSwitches::F03Click()
{
    if (m_f03 != kF03On) {
        m_f03 = kF03On.toString();
        return false;
    }
    m_f03 = kF03Off.toString();
    return true;
}

bool PickupSwitches::M_showClick()
{
    if (m_show != kShowOff) {
        m_show = kShowOff.toString();
        return true;
    }
    m_show = kShowOn.toString();
    return false;
}

QString PickupLineBlink::tick()
{
    // m_phase starts false, so the first tick returns kPlain.
    const QString colour = (m_phase ? kBright : kPlain).toString();
    m_phase = !m_phase;
    return colour;
}
