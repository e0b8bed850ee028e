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
    ("button_ok", ("אישור", "Aceptar", "OK", "OK", "ОК")),
    ("parents_title", ("להורים", "Para padres", "Pour les parents", "Für Eltern", "Для родителей")),
    ("parents_contact_us", ("צרו קשר", "Contacto", "Contact", "Kontakt", "Связаться")),
    ("parents_feedback", ("משוב", "Opinión", "Avis", "Feedback", "Отзыв")),
    ("parents_privacy", ("פרטיות", "Privacidad", "Confidentialité", "Datenschutz", "Конфиденциальность")),
    ("parents_terms", ("תנאים", "Condiciones", "Conditions", "Bedingungen", "Условия")),
    ("support_contact_title", ("צרו קשר", "Contáctanos", "Nous contacter", "Kontakt", "Связаться с нами")),
    ("support_feedback_title", ("המשוב שלכם", "Tu opinión", "Votre avis", "Ihr Feedback", "Ваш отзыв")),
    ("support_your_name", ("השם שלכם", "Tu nombre", "Votre nom", "Ihr Name", "Ваше имя")),
    ("support_your_email", ("הדוא״ל שלכם", "Tu correo electrónico", "Votre e-mail", "Ihre E-Mail", "Ваш e-mail")),
    ("support_your_email_optional", ("הדוא״ל שלכם (אם תרצו תשובה)", "Tu correo (si quieres respuesta)",
                                     "Votre e-mail (pour une réponse)", "Ihre E-Mail (für eine Antwort)",
                                     "Ваш e-mail (если нужен ответ)")),
    ("support_topic_game", ("שאלה על המשחק", "Una pregunta sobre el juego", "Une question sur le jeu", "Eine Frage zum Spiel",
                            "Вопрос об игре")),
    ("support_topic_broken", ("משהו לא עובד", "Algo no funciona", "Quelque chose ne marche pas", "Etwas funktioniert nicht",
                              "Что-то не работает")),
    ("support_topic_account", ("החשבון שלי", "Mi cuenta", "Mon compte", "Mein Konto", "Моя учётная запись")),
    ("support_topic_purchases", ("רכישות ומנויים", "Compras y suscripciones", "Achats et abonnements", "Käufe und Abos",
                                 "Покупки и подписки")),
    ("support_topic_privacy", ("פרטיות", "Privacidad", "Confidentialité", "Datenschutz", "Конфиденциальность")),
    ("support_topic_other", ("משהו אחר", "Otra cosa", "Autre chose", "Etwas anderes", "Другое")),
    ("support_how_can_we_help", ("איך נוכל לעזור?", "¿Cómo podemos ayudarte?", "Comment pouvons-nous vous aider ?",
                                 "Wie können wir helfen?", "Чем мы можем помочь?")),
    ("support_what_do_you_think", ("מה דעתכם על המשחק?", "¿Qué te parece el juego?", "Que pensez-vous du jeu ?",
                                   "Wie gefällt Ihnen das Spiel?", "Что вы думаете об игре?")),
    ("support_send", ("שליחה", "Enviar", "Envoyer", "Senden", "Отправить")),
    ("support_privacy_title", ("מדיניות פרטיות", "Política de privacidad", "Politique de confidentialité", "Datenschutzerklärung",
                               "Политика конфиденциальности")),
    ("support_terms_title", ("תנאי שימוש", "Condiciones de uso", "Conditions d'utilisation", "Nutzungsbedingungen",
                             "Условия использования")),
    ("game_update_title", ("גרסה חדשה כאן!", "¡Hay una versión nueva!", "Une nouvelle version est là !", "Eine neue Version ist da!",
                           "Вышла новая версия!")),
    ("game_update_text", ("עדכנו עכשיו לאותיות ולמשחקים החדשים.", "Actualiza ahora para tener las letras y juegos más nuevos.",
                          "Mettez à jour pour les nouvelles lettres et les nouveaux jeux.",
                          "Jetzt aktualisieren für die neuesten Buchstaben und Spiele.",
                          "Обновите игру, чтобы получить новые буквы и игры.")),
    ("game_update_button", ("עדכון", "Actualizar", "Mettre à jour", "Aktualisieren", "Обновить")),
    ("connect_devices_title", ("חברו את המכשירים", "Conecta tus dispositivos", "Connectez vos appareils", "Geräte verbinden",
                               "Подключите устройства")),
    ("connect_devices_connected", ("המכשיר מחובר לחשבון שלכם. התחברו עם אותו חשבון במכשירים האחרים כדי לשתף את ההתקדמות.",
                                   "Este dispositivo está conectado a tu cuenta. Inicia sesión con la misma cuenta en tus otros "
                                   "dispositivos para compartir el progreso.",
                                   "Cet appareil est connecté à votre compte. Connectez-vous avec le même compte sur vos autres "
                                   "appareils pour partager la progression.",
                                   "Dieses Gerät ist mit Ihrem Konto verbunden. Melden Sie sich auf Ihren anderen Geräten mit "
                                   "demselben Konto an, um den Fortschritt zu teilen.",
                                   "Это устройство подключено к вашей учётной записи. Войдите в ту же учётную запись на других "
                                   "устройствах, чтобы делиться прогрессом.")),
    ("connect_devices_not_connected", ("היכנסו לחשבון שלכם באזור ההורים בכל אחד מהמכשירים כדי לשתף ביניהם את ההתקדמות.",
                                       "Inicia sesión en tu cuenta en la zona de padres de cada dispositivo para compartir el "
                                       "progreso entre ellos.",
                                       "Connectez-vous à votre compte dans l'espace parents de chaque appareil pour partager la "
                                       "progression entre eux.",
                                       "Melden Sie sich im Elternbereich jedes Geräts bei Ihrem Konto an, um den Fortschritt "
                                       "zwischen ihnen zu teilen.",
                                       "Войдите в свою учётную запись в разделе для родителей на каждом устройстве, чтобы делиться "
                                       "прогрессом между ними.")),
    ("connect_devices_offline", ("חיבור מכשירים דורש אינטרנט. נסו שוב מאוחר יותר.",
                                 "Para conectar dispositivos hace falta internet. Inténtalo más tarde.",
                                 "Connecter des appareils demande Internet. Réessayez plus tard.",
                                 "Zum Verbinden von Geräten braucht es Internet. Bitte später erneut versuchen.",
                                 "Для подключения устройств нужен интернет. Попробуйте позже.")),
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
