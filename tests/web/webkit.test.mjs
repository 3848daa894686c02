// The page's main cases in WebKitGTK's MiniBrowser, under Xvfb.
import { webkit } from './engines.mjs';
import { mainCases } from './main_cases.mjs';

mainCases(webkit);
