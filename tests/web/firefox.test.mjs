// The page's main cases in Firefox ESR, over WebDriver BiDi.
import { firefox } from './engines.mjs';
import { mainCases } from './main_cases.mjs';

mainCases(firefox);
