"""Text files of the framework ("LumoCore/Localization/") and of the game ("Localization/"), and the
countries table of the language picker."""
from collections import OrderedDict

import translations
from common import LETTERS, save_json
from sounds import NARRATION
from words import WORDS

LANGUAGE_KEY = "localizedText_en"

CORE = OrderedDict([
    ("android_dialog_title", "Leave the game?"),
    ("android_dialog_message", "Do you want to close {0}?"),
    ("yes", "Yes"),
    ("no", "No"),
    ("languages", "{0} languages"),
    ("languages_title", "Languages"),
    ("library_coming_soon_cta", "Coming soon"),
    ("library_gamepage_skills_title", "Skills"),
    ("library_gamebundlepage_games_title", "Games in this bundle"),
    ("badge_new", "New"),
    ("badge_choice", "Our choice"),
    ("badge_top10", "Top 10"),
    ("skill_gross_motor", "Gross motor"),
    ("skill_fine_motor", "Fine motor"),
    ("skill_coordination", "Coordination"),
    ("skill_exploring", "Exploring"),
    ("skill_visual", "Visual"),
    ("skill_creativity", "Creativity"),
    ("skill_imagination", "Imagination"),
    ("skill_emotion", "Emotions"),
    ("skill_problem_solving", "Problem solving"),
    ("parental_gate_title", "For grown-ups"),
    ("parental_gate_date_subtitle", "Please type your year of birth"),
    ("parental_gate_math_subtitle", "Tap the right answer"),
    ("rate_us_title", "Do you like our app?"),
    ("rate_us_subtitle", "Tap a face to rate it"),
    ("button_ok", "OK"),
    ("parents_title", "For parents"),
    ("parents_contact_us", "Contact us"),
    ("parents_feedback", "Feedback"),
    ("parents_privacy", "Privacy"),
    ("parents_terms", "Terms"),
    ("support_contact_title", "Contact us"),
    ("support_feedback_title", "Your feedback"),
    ("support_your_name", "Your name"),
    ("support_your_email", "Your e-mail"),
    ("support_your_email_optional", "Your e-mail (if you want an answer)"),
    ("support_topic_game", "A question about the game"),
    ("support_topic_broken", "Something does not work"),
    ("support_topic_account", "My account"),
    ("support_topic_purchases", "Purchases and subscriptions"),
    ("support_topic_privacy", "Privacy"),
    ("support_topic_other", "Something else"),
    ("support_how_can_we_help", "How can we help?"),
    ("support_what_do_you_think", "What do you think of the game?"),
    ("support_send", "Send"),
    ("support_privacy_title", "Privacy policy"),
    ("support_terms_title", "Terms of use"),
    ("game_update_title", "A new version is here!"),
    ("game_update_text", "Update now for the newest letters and games."),
    ("game_update_button", "Update"),
    ("connect_devices_title", "Connect your devices"),
    ("connect_devices_connected", "This device is connected to your account. Sign in with the same account on your other devices "
                                  "to share progress between them."),
    ("connect_devices_not_connected", "Sign in to your account in the parents' area on each of your devices to share progress "
                                      "between them."),
    ("connect_devices_offline", "Connecting devices needs the internet. Please try again later."),
])

GAME = OrderedDict([
    ("game_title", "Lumo Letters"),
    ("button_play", "Play"),
    ("button_home", "Home"),
    ("button_next", "Next"),
    ("button_skip", "Skip"),
    ("button_write_again", "Write again"),
    ("button_finish", "Finish"),
    ("button_play_again", "Play again"),
    ("button_save_to_gallery", "Save picture"),
    ("gameover_saved", "Saved to your photos!"),
    ("gameover_well_done", "Well done!"),
    ("selection_title", "Pick a letter"),
])


def generate():
    core = [{"key": k, "value": v} for k, v in CORE.items()]
    game = [{"key": k, "value": v} for k, v in GAME.items()]
    # what the narrator says, so that captions or a reader can show it
    game += [{"key": "narration_" + k, "value": v} for k, v in NARRATION.items()]
    game += [{"key": "letter_" + L, "value": L} for L in LETTERS]
    for L in LETTERS:
        for n, w in enumerate(WORDS[L], start=1):
            game.append({"key": "word_%s%d" % (L, n), "value": w})
    save_json({"items": core}, "LumoCore/Localization/" + LANGUAGE_KEY)
    save_json({"items": game}, "Localization/" + LANGUAGE_KEY)
    for column, key in enumerate(translations.LANGUAGES):
        save_json({"items": [{"key": k, "value": v[column]} for k, v in translations.CORE.items()]}, "LumoCore/Localization/" + key)
        save_json({"items": [{"key": k, "value": v[column]} for k, v in translations.GAME.items()]}, "Localization/" + key)
    save_json(translations.countries_table(), "LumoCore/Localization/SupportedCountries")
    print("localization: %d framework keys, %d game keys, %d more languages" % (len(core), len(game), len(translations.LANGUAGES)))
