#pragma once
// A test stand-in for an object of another screen: an Instance that answers
// to that object's type name, so the code under test finds it by name.
//
//   struct back_button : engine::Instance { NAMED_AS("obj_btn_back") };
#include "engine/instance.h"

#define NAMED_AS(Name)                                                               \
    const engine::TypeInfo& type() const override {                                  \
        static const engine::TypeInfo t{Name, &engine::Instance::static_type(), {}}; \
        return t;                                                                    \
    }
