-- Template entry database. The build turns this file into baza.db of the program folder.
CREATE TABLE zyga (
    id INTEGER PRIMARY KEY,
    opis TEXT,
    opis2 TEXT,
    data DATE,
    rodzaj TEXT,
    rodzaj2 TEXT,
    rok TEXT,
    miesiac TEXT,
    dzien TEXT,
    przyp TEXT,
    data_dodania DATETIME,
    usun TEXT,
    zapas1 TEXT,
    zapas2 TEXT
);
CREATE UNIQUE INDEX idx_unikalny_cykl ON zyga(opis, rok, miesiac, dzien);
-- Marks of a month on the calendar page, read from the index alone.
CREATE INDEX idx_zyga_znaczniki ON zyga(miesiac, dzien, rodzaj, rok, usun);
-- CalDAV synchronisation: the server's objects of the entries and the state of the collection.
CREATE TABLE caldav_wpisy (uid TEXT PRIMARY KEY NOT NULL, href TEXT NOT NULL, etag TEXT, id_wpisu INTEGER, dodano TEXT, odcisk TEXT, tylko_odczyt INTEGER NOT NULL DEFAULT 0, dane TEXT);
CREATE UNIQUE INDEX idx_caldav_href ON caldav_wpisy(href);
CREATE UNIQUE INDEX idx_caldav_wpis ON caldav_wpisy(id_wpisu);
CREATE TABLE caldav_stan (id INTEGER PRIMARY KEY, uzytkownik TEXT, adres TEXT, kolekcja TEXT, nazwa TEXT, token TEXT, ctag TEXT, sync_collection INTEGER, ostatnia TEXT, wynik TEXT, udana INTEGER);
-- The rows the generators and the reminder check read by; the program's schema upkeep makes the same
-- ones in older files. Partial, so that the thousands of generated occurrences a generator deletes
-- and inserts are in none of them: the cyclic parents, the movable feasts and trading Sundays and
-- the one-off reminders (keyed by the row number, so that a read through them meets the rows in the
-- order of the table), and the month and day of every date of the form yyyy-mm-dd.
CREATE INDEX idx_zyga_serie ON zyga(id) WHERE usun = 'n01' OR usun = 'n02' OR usun = 'n03' OR usun = 'n06' OR usun = 'n12';
CREATE INDEX idx_zyga_publiczne ON zyga(id) WHERE rodzaj2 = 'ruchome' OR rodzaj = 'niedziela handlowa';
CREATE INDEX idx_zyga_jednorazowe ON zyga(id) WHERE usun = 'tak';
CREATE INDEX idx_zyga_dzien_roku ON zyga((CASE WHEN typeof(data) = 'text' AND data GLOB '[0-9][0-9][0-9][0-9]-[01][0-9]-[0-3][0-9]' THEN substr(data, 6, 5) END)) WHERE coalesce(usun, '') <> 'gen';

-- Fixed public holidays (days off) and well-known important days. The year 2000 is only a past
-- year with every month and day; the base query counts the next yearly occurrence from it.
INSERT INTO zyga (opis, data, rodzaj, rodzaj2, rok, miesiac, dzien, przyp) VALUES
 ('Nowy Rok',                                   '2000-01-01', 'swieto', 'stale', '2000', '01', '01', 'tak'),
 ('Święto Trzech Króli',                        '2000-01-06', 'swieto', 'stale', '2000', '01', '06', 'tak'),
 ('Święto Pracy',                               '2000-05-01', 'swieto', 'stale', '2000', '05', '01', 'tak'),
 ('Święto Narodowe Trzeciego Maja',             '2000-05-03', 'swieto', 'stale', '2000', '05', '03', 'tak'),
 ('Wniebowzięcie Najświętszej Maryi Panny',     '2000-08-15', 'swieto', 'stale', '2000', '08', '15', 'tak'),
 ('Wszystkich Świętych',                        '2000-11-01', 'swieto', 'stale', '2000', '11', '01', 'tak'),
 ('Narodowe Święto Niepodległości',             '2000-11-11', 'swieto', 'stale', '2000', '11', '11', 'tak'),
 ('Wigilia Bożego Narodzenia',                  '2000-12-24', 'wazny',  'stale', '2000', '12', '24', 'tak'),
 ('Boże Narodzenie (pierwszy dzień)',           '2000-12-25', 'swieto', 'stale', '2000', '12', '25', 'tak'),
 ('Boże Narodzenie (drugi dzień)',              '2000-12-26', 'swieto', 'stale', '2000', '12', '26', 'tak'),
 ('Dzień Babci',                                '2000-01-21', 'wazny',  'stale', '2000', '01', '21', 'tak'),
 ('Dzień Dziadka',                              '2000-01-22', 'wazny',  'stale', '2000', '01', '22', 'tak'),
 ('Walentynki',                                 '2000-02-14', 'wazny',  'stale', '2000', '02', '14', 'tak'),
 ('Dzień Kobiet',                               '2000-03-08', 'wazny',  'stale', '2000', '03', '08', 'tak'),
 ('Pierwszy dzień wiosny',                      '2000-03-21', 'wazny',  'stale', '2000', '03', '21', 'nie'),
 ('Prima Aprilis',                              '2000-04-01', 'wazny',  'stale', '2000', '04', '01', 'nie'),
 ('Dzień Ziemi',                                '2000-04-22', 'wazny',  'stale', '2000', '04', '22', 'nie'),
 ('Dzień Flagi Rzeczypospolitej Polskiej',      '2000-05-02', 'wazny',  'stale', '2000', '05', '02', 'nie'),
 ('Dzień Matki',                                '2000-05-26', 'wazny',  'stale', '2000', '05', '26', 'tak'),
 ('Dzień Dziecka',                              '2000-06-01', 'wazny',  'stale', '2000', '06', '01', 'tak'),
 ('Dzień Ojca',                                 '2000-06-23', 'wazny',  'stale', '2000', '06', '23', 'tak'),
 ('Narodowy Dzień Pamięci Powstania Warszawskiego', '2000-08-01', 'wazny', 'stale', '2000', '08', '01', 'nie'),
 ('Dzień Nauczyciela',                          '2000-10-14', 'wazny',  'stale', '2000', '10', '14', 'tak'),
 ('Dzień Zaduszny',                             '2000-11-02', 'wazny',  'stale', '2000', '11', '02', 'nie'),
 ('Andrzejki',                                  '2000-11-29', 'wazny',  'stale', '2000', '11', '29', 'nie'),
 ('Mikołajki',                                  '2000-12-06', 'wazny',  'stale', '2000', '12', '06', 'tak'),
 ('Sylwester',                                  '2000-12-31', 'wazny',  'stale', '2000', '12', '31', 'tak');
