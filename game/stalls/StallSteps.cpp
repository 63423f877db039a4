#include "game/stalls/StallSteps.h"

#include "engine/audio/audio.h"
#include "engine/core/actions.h"
#include "engine/ui/image_button.h"

void runAfter(eng::Node* node, float delay, eng::Action* action) {
    node->runAction(eng::Sequence::create({eng::DelayTime::create(delay), action}));
}

void stopLoop(unsigned& id) {
    if (id != 0) eng::Audio::get().stopEffect(id);
    id = 0;
}

eng::ImageButton* popupButton(eng::Node* parent, const std::string& picture, const eng::Vec2& position,
                              int tag, float scale, int z) {
    eng::ImageButton* button = eng::ImageButton::create(picture, "", "");
    button->setPosition(position);
    button->setScale(scale);
    button->setTag(tag);
    parent->addChild(button, z);
    return button;
}
