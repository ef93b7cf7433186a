/*
 * Flips the stored sound setting on a click and redraws the mark from it. The component keeps no
 * copy of the setting, so Toggle has to store the new value before Show reads it back.
 */
#include "Scripts/SoundToggleScript.h"

#include "Scripts/SoundManagerScript.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"

void SoundToggleScript::OnCreate() {
    if (auto* button = GetComponent<hw::Button>()) button->onClick.Add(*this, [this] { Toggle(); });
    Show();
}

void SoundToggleScript::Toggle() {
    SoundManagerScript::SetSoundOn(GetWorld(), !SoundManagerScript::SoundOn(GetWorld()));
    Show();
}

void SoundToggleScript::Show() {
    if (offMark) offMark->SetActive(!SoundManagerScript::SoundOn(GetWorld()));
}

void SoundToggleScript::Describe(hw::TypeBuilder<SoundToggleScript>& t) {
    t.Name("SoundToggleScript")
        .Field("offMark", &SoundToggleScript::offMark)
        .Method("Toggle", &SoundToggleScript::Toggle);
}

HW_REGISTER_COMPONENT(SoundToggleScript);
