"""The app's texts in the languages besides English. Narration, the letters and
the object words stay English (they teach the English alphabet), so those keys
resolve through the English files."""
from collections import OrderedDict

# key: (Hebrew, Spanish, French, German, Russian)
CORE = OrderedDict([
    ("android_dialog_title", ("לצאת מהמשחק?", "¿Salir del juego?", "Quitter le jeu ?", "Spiel verlassen?", "Выйти из игры?")),
    ("android_dialog_message", ("האם לסגור את {0}?", "¿Quieres cerrar {0}?", "Veux-tu fermer {0} ?", "Möchtest du {0} schließen?",
                                "Закрыть {0}?")),
    ("yes", ("כן", "Sí", "Oui", "Ja", "Да")),
    ("no", ("לא", "No", "Non", "Nein", "Нет")),
    ("languages", ("{0} שפות", "{0} idiomas", "{0} langues", "{0} Sprachen", "Языков: {0}")),
    ("languages_title", ("שפות", "Idiomas", "Langues", "Sprachen", "Языки")),
    ("library_coming_soon_cta", ("בקרוב", "Próximamente", "Bientôt", "Demnächst", "Скоро")),
    ("library_gamepage_skills_title", ("מיומנויות", "Habilidades", "Compétences", "Fähigkeiten", "Навыки")),
    ("library_gamebundlepage_games_title", ("המשחקים בחבילה", "Juegos de este paquete", "Jeux de ce pack", "Spiele in diesem Paket",
                                            "Игры в этом наборе")),
    ("badge_new", ("חדש", "Nuevo", "Nouveau", "Neu", "Новинка")),
    ("badge_choice", ("הבחירה שלנו", "Nuestra elección", "Notre choix", "Unsere Wahl", "Наш выбор")),
    ("badge_top10", ("10 המובילים", "Top 10", "Top 10", "Top 10", "Топ-10")),
    ("skill_gross_motor", ("מוטוריקה גסה", "Motricidad gruesa", "Motricité globale", "Grobmotorik", "Крупная моторика")),
    ("skill_fine_motor", ("מוטוריקה עדינה", "Motricidad fina", "Motricité fine", "Feinmotorik", "Мелкая моторика")),
    ("skill_coordination", ("קואורדינציה", "Coordinación", "Coordination", "Koordination", "Координация")),
    ("skill_exploring", ("גילוי וחקירה", "Exploración", "Exploration", "Entdecken", "Исследование")),
    ("skill_visual", ("תפיסה חזותית", "Percepción visual", "Perception visuelle", "Visuelle Wahrnehmung", "Зрительное восприятие")),
    ("skill_creativity", ("יצירתיות", "Creatividad", "Créativité", "Kreativität", "Творчество")),
    ("skill_imagination", ("דמיון", "Imaginación", "Imagination", "Fantasie", "Воображение")),
    ("skill_emotion", ("רגשות", "Emociones", "Émotions", "Gefühle", "Эмоции")),
    ("skill_problem_solving", ("פתרון בעיות", "Resolución de problemas", "Résolution de problèmes", "Problemlösen", "Решение задач")),
    ("parental_gate_title", ("למבוגרים", "Para adultos", "Pour les adultes", "Für Erwachsene", "Для взрослых")),
    ("parental_gate_date_subtitle", ("נא להקליד את שנת הלידה שלך", "Escribe tu año de nacimiento", "Tapez votre année de naissance",
                                     "Bitte gib dein Geburtsjahr ein", "Введите год вашего рождения")),
    ("parental_gate_math_subtitle", ("הקישו על התשובה הנכונה", "Toca la respuesta correcta", "Touchez la bonne réponse",
                                     "Tippe auf die richtige Antwort", "Нажмите на правильный ответ")),
    ("rate_us_title", ("אהבתם את האפליקציה?", "¿Te gusta nuestra app?", "Vous aimez notre appli ?", "Gefällt dir unsere App?",
                       "Вам нравится наше приложение?")),
    ("rate_us_subtitle", ("הקישו על פרצוף כדי לדרג", "Toca una cara para valorarla", "Touchez un visage pour la noter",
                          "Tippe auf ein Gesicht, um sie zu bewerten", "Нажмите на лицо, чтобы оценить")),
])

GAME = OrderedDict([
    ("game_title", ("האותיות של לומו", "Las letras de Lumo", "Les lettres de Lumo", "Lumos Buchstaben", "Буквы Лумо")),
    ("button_play", ("שחקו", "Jugar", "Jouer", "Spielen", "Играть")),
    ("button_home", ("בית", "Inicio", "Accueil", "Start", "Домой")),
    ("button_next", ("הבא", "Siguiente", "Suivant", "Weiter", "Дальше")),
    ("button_skip", ("דלגו", "Saltar", "Passer", "Überspringen", "Пропустить")),
    ("button_write_again", ("לכתוב שוב", "Escribir otra vez", "Écrire encore", "Nochmal schreiben", "Написать ещё раз")),
    ("button_finish", ("סיום", "Terminar", "Terminer", "Fertig", "Готово")),
    ("button_play_again", ("לשחק שוב", "Jugar otra vez", "Rejouer", "Nochmal spielen", "Играть снова")),
    ("button_save_to_gallery", ("שמירת תמונה", "Guardar imagen", "Enregistrer l'image", "Bild speichern", "Сохранить рисунок")),
    ("gameover_saved", ("נשמר בתמונות שלך!", "¡Guardado en tus fotos!", "Enregistré dans tes photos !", "In deinen Fotos gespeichert!",
                        "Сохранено в фото!")),
    ("gameover_well_done", ("כל הכבוד!", "¡Muy bien!", "Bravo !", "Super gemacht!", "Молодец!")),
    ("selection_title", ("בחרו אות", "Elige una letra", "Choisis une lettre", "Wähle einen Buchstaben", "Выбери букву")),
])

# languageKey per column of the tables above.
LANGUAGES = ["localizedText_he", "localizedText_es", "localizedText_fr", "localizedText_de", "localizedText_ru"]

# Country tiles of the language picker, in order; the first is the default country.
EN = {"systemLanguage": 10, "textAssetName": "lang_en_text", "isLocalaized": True, "fontType": 0,
      "languageKey": "localizedText_en", "isRTL": False}
HE = {"systemLanguage": 17, "textAssetName": "lang_he_text", "isLocalaized": True, "fontType": 1,
      "languageKey": "localizedText_he", "isRTL": True}
ES = {"systemLanguage": 34, "textAssetName": "lang_es_text", "isLocalaized": True, "fontType": 0,
      "languageKey": "localizedText_es", "isRTL": False}
FR = {"systemLanguage": 14, "textAssetName": "lang_fr_text", "isLocalaized": True, "fontType": 0,
      "languageKey": "localizedText_fr", "isRTL": False}
DE = {"systemLanguage": 15, "textAssetName": "lang_de_text", "isLocalaized": True, "fontType": 0,
      "languageKey": "localizedText_de", "isRTL": False}
RU = {"systemLanguage": 30, "textAssetName": "lang_ru_text", "isLocalaized": True, "fontType": 2,
      "languageKey": "localizedText_ru", "isRTL": False}
# Arabic needs contextual shaping, which the text renderer does not do yet: listed, not available.
AR = {"systemLanguage": 1, "textAssetName": "lang_ar_text", "isLocalaized": False, "fontType": 0,
      "languageKey": "localizedText_ar", "isRTL": True}

COUNTRIES = [
    ("United States", "flag_us", ["US", "PR"], [EN]),
    ("United Kingdom", "flag_gb", ["GB", "IE", "AU", "NZ", "ZA"], [EN]),
    ("Israel", "flag_il", ["IL"], [HE, EN]),
    ("Spain", "flag_es", ["ES", "MX", "AR", "CO", "CL", "PE", "VE", "EC", "UY"], [ES]),
    ("France", "flag_fr", ["FR", "BE", "LU", "MC"], [FR]),
    ("Germany", "flag_de", ["DE", "AT", "CH", "LI"], [DE]),
    ("Russia", "flag_ru", ["RU", "BY", "KZ"], [RU]),
    ("Canada", "flag_ca", ["CA"], [EN, FR]),
    ("Egypt", "flag_eg", ["EG", "SA", "AE", "JO", "MA"], [AR]),
]


def countries_table():
    return {"countries": [{"country": {"title": t, "flagAssetName": f, "CountryCode": codes},
                           "languages": {"supportedLanguages": langs}} for t, f, codes, langs in COUNTRIES]}
