-- Trevik sample: the vehicle database. The build turns this into sample.db with sqlscript.
-- year stays TEXT: it is part of every data folder name.

CREATE TABLE t_modl (pk_modl INTEGER PRIMARY KEY, veh_code TEXT, veh_desc TEXT, nav_file TEXT,
  lang TEXT, year TEXT, mod_code TEXT, vehi_sort INTEGER);
CREATE TABLE t_file_sect_num (fk_modl INTEGER, sect_no TEXT, sro TEXT, file_name TEXT);
CREATE TABLE t_file_cont (fk_modl INTEGER, file_name TEXT, spec TEXT, diag_test TEXT,
  rem_inst TEXT, gen_proc TEXT, desc_op TEXT, mant TEXT, spec_tool TEXT, torque TEXT);
CREATE TABLE t_link_lang (pk_link_lang TEXT);

-- "Vela Coupe" sits in two rows apart; row 3 names its navigator in capitals.
INSERT INTO t_modl VALUES (1, 'VC', 'Vela Coupe', 'nav.sgm', 'EN', '2000', 'VEL', 1);
INSERT INTO t_modl VALUES (2, 'OW', 'Orla Wagon', 'nav.sgm', 'EN', '2000', 'ORL', 2);
INSERT INTO t_modl VALUES (3, 'VC', 'Vela Coupe', 'NAV.SGM', 'EN', '2001', 'VEL', 3);
INSERT INTO t_modl VALUES (4, 'OW', 'Orla Wagon', 'nav.sgm', 'EN', '2001', 'ORL', 4);

-- Which file holds each section and each SRO (the SROs of the brake pad steps).
INSERT INTO t_file_sect_num VALUES (1, '10-1', NULL, 'brakes.sgm');
INSERT INTO t_file_sect_num VALUES (1, '20-1', NULL, 'engspec.sgm');
INSERT INTO t_file_sect_num VALUES (1, '60-1', NULL, 'charging.sgm');
INSERT INTO t_file_sect_num VALUES (1, NULL, '101011A', 'brakes.sgm');
INSERT INTO t_file_sect_num VALUES (1, NULL, '101011B', 'brakes.sgm');
INSERT INTO t_file_sect_num VALUES (2, '10-1', NULL, 'brakes.sgm');
INSERT INTO t_file_sect_num VALUES (2, '20-1', NULL, 'engspec.sgm');
INSERT INTO t_file_sect_num VALUES (2, '60-1', NULL, 'charging.sgm');
INSERT INTO t_file_sect_num VALUES (2, NULL, '101012A', 'brakes.sgm');
INSERT INTO t_file_sect_num VALUES (2, NULL, '101012B', 'brakes.sgm');
INSERT INTO t_file_sect_num VALUES (3, '10-1', NULL, 'brakes.sgm');
INSERT INTO t_file_sect_num VALUES (3, '20-1', NULL, 'engspec.sgm');
INSERT INTO t_file_sect_num VALUES (3, '60-1', NULL, 'charging.sgm');
INSERT INTO t_file_sect_num VALUES (3, NULL, '101011A', 'brakes.sgm');
INSERT INTO t_file_sect_num VALUES (3, NULL, '101011B', 'brakes.sgm');
INSERT INTO t_file_sect_num VALUES (4, '10-1', NULL, 'brakes.sgm');
INSERT INTO t_file_sect_num VALUES (4, '20-1', NULL, 'engspec.sgm');
INSERT INTO t_file_sect_num VALUES (4, '60-1', NULL, 'charging.sgm');
INSERT INTO t_file_sect_num VALUES (4, NULL, '101012A', 'brakes.sgm');
INSERT INTO t_file_sect_num VALUES (4, NULL, '101012B', 'brakes.sgm');

-- The information types of each file: 'Yes' or NULL. Torque values in every vehicle's engine
-- specifications (their torque table) and in OW 2001's brake pads; OW 2001's engspec.sgm also
-- holds a removal.
INSERT INTO t_file_cont VALUES (1, 'brakes.sgm', NULL, NULL, 'Yes', NULL, NULL, NULL, NULL, NULL);
INSERT INTO t_file_cont VALUES (1, 'engspec.sgm', 'Yes', NULL, NULL, NULL, NULL, NULL, NULL, 'Yes');
INSERT INTO t_file_cont VALUES (1, 'charging.sgm', NULL, 'Yes', NULL, NULL, NULL, NULL, NULL, NULL);
INSERT INTO t_file_cont VALUES (2, 'brakes.sgm', NULL, NULL, 'Yes', NULL, NULL, NULL, NULL, NULL);
INSERT INTO t_file_cont VALUES (2, 'engspec.sgm', 'Yes', NULL, NULL, NULL, NULL, NULL, NULL, 'Yes');
INSERT INTO t_file_cont VALUES (2, 'charging.sgm', NULL, 'Yes', NULL, NULL, NULL, NULL, NULL, NULL);
INSERT INTO t_file_cont VALUES (3, 'brakes.sgm', NULL, NULL, 'Yes', NULL, NULL, NULL, NULL, NULL);
INSERT INTO t_file_cont VALUES (3, 'engspec.sgm', 'Yes', NULL, NULL, NULL, NULL, NULL, NULL, 'Yes');
INSERT INTO t_file_cont VALUES (3, 'charging.sgm', NULL, 'Yes', NULL, NULL, NULL, NULL, NULL, NULL);
INSERT INTO t_file_cont VALUES (4, 'brakes.sgm', NULL, NULL, 'Yes', NULL, NULL, NULL, NULL, 'Yes');
INSERT INTO t_file_cont VALUES (4, 'engspec.sgm', 'Yes', NULL, 'Yes', NULL, NULL, NULL, NULL, 'Yes');
INSERT INTO t_file_cont VALUES (4, 'charging.sgm', NULL, 'Yes', NULL, NULL, NULL, NULL, NULL, NULL);

INSERT INTO t_link_lang VALUES ('FR');
